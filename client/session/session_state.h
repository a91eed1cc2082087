#pragma once
// What the library keeps between open and close beyond the connection: the
// TCB variable table, the design file's name as the open named it, and the
// mapping that element reads are answered from once a tool asks for it.

#include "client/reader/mapped_design.h"
#include "client/session/tcb_variable_table.h"

#include <optional>
#include <string>
#include <vector>

namespace vornel::client {

struct SessionState {
  std::vector<TcbVariableEntry> tcb_variables;
  std::string design_path;
  std::optional<MappedDesign> mapped_design;
};

SessionState& session_state();

// The mapping element reads are answered from, or null when they go to the host.
MappedDesign* mapped_design();

// Sends the close request with `word`, waits for an ending host, and takes
// the connection down. Returns the close status (0 when the host ended).
[[nodiscard]] int close_host_session(std::int16_t word);

// The direct reader's flush hook: sends the flush request when a request
// since the last one may have left design data with the host. True when it
// sent one.
bool flush_host_if_cached();

}  // namespace vornel::client
