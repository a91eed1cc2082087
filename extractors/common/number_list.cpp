/*
 * Reads the leading floating-point number of text the way atof does. The view is copied first
 * because strtod needs a null-terminated string; text with no leading number gives 0.
 */
#include "extractors/common/number_list.h"

#include <cstdlib>
#include <string>

namespace vornel::extract {

double leading_double(std::string_view text) {
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

}  // namespace vornel::extract
