#pragma once
// Points in UOR and the range box that every element header carries, as the
// format library defines them.

#include "format/uor_box.h"

namespace vornel::host::editing {

using Point = format::UorPoint;
using Box = format::UorBox;

}  // namespace vornel::host::editing
