// Where the walk stands when it calls the parts of a run: which pass it
// makes, and why it hands a chain to chain output.
#pragma once

namespace vornel::joiner {

// The passes over the point table, in the order they run. The numbers are
// the ones the traces print.
enum class Pass {
  dangling_ends = 1,  // chains start only at dangling ends (dangle and overshoot work)
  chain_ends = 2,     // chains start at every node where a chain must end
  rings = 3           // what is left: closed rings of pass-through nodes
};

inline bool is_line_pass(Pass pass) { return pass != Pass::rings; }

enum class WriteReason {
  flush,   // the next element does not fit: whole pieces only, the tail stays
  break_,  // the next element failed the join test: restart at the node
  end      // the walk stopped
};

}  // namespace vornel::joiner
