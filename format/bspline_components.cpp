/*
 * Gathers the pole, knot and weight records after a B-spline curve header, stopping at three, at
 * the source's end, or at another type, which goes back through leave.
 */
#include "format/bspline_components.h"

namespace vornel::format {

BsplineComponents read_bspline_components(ComponentSource& source) {
  BsplineComponents components;
  while (components.count < kMaxBsplineComponents) {
    const std::optional<ElementView> record = source.next_record();
    if (!record) break;
    if (!is_bspline_component(record->type())) {
      source.leave(*record);
      break;
    }
    components.records[components.count++] = *record;
  }
  return components;
}

}  // namespace vornel::format
