// Whether a file is to be treated as read-only. The host opens such a design
// file for reading only and the joiner refuses it, so both judge it alike.
#pragma once

#include <string>

namespace vornel::protocol {

// No write permission for this process, a read-only file system, or no write
// bit at all: a process that may override permissions (root) still leaves a
// file alone that its owner made read-only.
[[nodiscard]] bool is_read_only_file(const std::string& path);

}  // namespace vornel::protocol
