/*
 * Turns a memory-form record's words-to-follow into the number of words the record takes in the
 * file, using a fixed adjustment for each element type. Ellipses and arcs also depend on the
 * file's dimension.
 */
#include "format/dgn_size.h"

#include "format/element_header.h"

namespace vornel::format {

std::int32_t dgn_size(const std::uint16_t* element, const std::int16_t* dimension_code) {
  const std::uint16_t first = element[0];
  const std::int32_t wtf = element[1];
  const int type = element_type(first);
  // Deleted header-only types keep the file's count, so their size is that count plus the two
  // leading words.
  if (is_deleted(first) && is_header_only_when_deleted(type)) return wtf + 2;
  switch (type) {
    case 2:
      return wtf - 2;
    case 3:
    case 12:
    case 14:
    case 25:
    case 26:
    case 28:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
      return wtf;
    case 4:
    case 6:
    case 11:
    case 13:
    case 21:
    case 22:
    case 7:
    case 17:
    case 18:
    case 19:
    case 24:
    case 27:
    case 88:
      return wtf - 1;
    case 15:
    case 16:
      // With a count of 20, a 2-D ellipse or arc takes 18 words and a 3-D one takes 20.
      return *dimension_code == 0 ? wtf - 2 : wtf;
    case 23:
      return wtf - 3;
    case 87:
      return wtf - 5;
    default:
      // Unlisted types, such as 5, 9 or 66, take the whole record: the count plus the two leading
      // words.
      return wtf + 2;
  }
}

}  // namespace vornel::format
