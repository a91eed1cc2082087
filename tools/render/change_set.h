#pragma once
// What a run changed, from the design file before it and after it. The tool
// chain never moves an element: it deletes the pieces it joined (their
// deleted bit is set in place) and writes chains and flags behind the old
// end of the file. So an element is matched by its position.

#include <vector>

#include "tools/render/design_reading.h"
#include "tools/render/drawn_element.h"

namespace vornel::render {

struct ChangeSet {
  std::vector<DrawnElement> unchanged;  // in both, not deleted
  std::vector<DrawnElement> joined;     // as they were before: live before, deleted after
  std::vector<DrawnElement> added;      // live after, not there before; flags apart
  std::vector<DrawnElement> flags;      // added ellipses
  Bounds bounds() const;
};

ChangeSet compare_designs(const Design& before, const Design& after);

}  // namespace vornel::render
