#pragma once
// The components that follow a B-spline curve header (27) in the file: its
// poles (21), then knots (26) and weights (28) when it has them. Readers
// collect them through one rule, each from its own source: the scan, an
// element list, or the host reading the elements after the header.

#include <array>
#include <cstddef>
#include <optional>

#include "format/element_header.h"
#include "format/element_view.h"

namespace vornel::format {

inline constexpr std::size_t kMaxBsplineComponents = 3;

constexpr bool is_bspline_component(int type) {
  return type == element::bspline_pole || type == element::bspline_knot || type == element::bspline_weight;
}

// Where the records after a curve header come from. Each call gives the
// record that follows the one given before (the header's successor first),
// or nothing when there is none: the end, or a failure the source keeps for
// its owner to report. The records given stay valid while the source lives.
class ComponentSource {
 public:
  virtual ~ComponentSource() = default;
  virtual std::optional<ElementView> next_record() = 0;
  // The record given last is no component: the source leaves it for the
  // reader's next turn (or drops it).
  virtual void leave(const ElementView& record) { static_cast<void>(record); }
};

struct BsplineComponents {
  std::array<ElementView, kMaxBsplineComponents> records{};
  std::size_t count = 0;

  bool empty() const { return count == 0; }
  std::size_t size() const { return count; }
  const ElementView* begin() const { return records.data(); }
  const ElementView* end() const { return records.data() + count; }
};

// Takes records from `source` while they are components, at most three; the
// first record of another type ends them and is left to the source.
BsplineComponents read_bspline_components(ComponentSource& source);

}  // namespace vornel::format
