// The extractors' number lists (format/number_list.h) and number fields.
#pragma once

#include <string_view>

#include "format/number_list.h"

namespace vornel::extract {

using format::for_each_listed;
using format::leading_int;

// C atof on a string_view.
double leading_double(std::string_view text);

}  // namespace vornel::extract
