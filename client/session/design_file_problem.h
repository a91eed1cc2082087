// Why a design file cannot be used, in words a user can act on. The host
// opens the file and answers only with a status; the tools look at the file
// themselves to name the reason beside that status.
#pragma once

#include <optional>
#include <string>

namespace vornel::client {

enum class DesignAccess {
  read,        // the extractors only read the file
  read_write,  // the joiner changes it
};

// The reason the file at `path` cannot be used for `access`: "no such file",
// "permission denied", "is a directory", "empty file", "not a design file
// (first element is not a header)", "not a design file (its header is cut
// short)" or "read-only". Nothing when the file looks usable.
[[nodiscard]] std::optional<std::string> design_file_problem(const std::string& path, DesignAccess access);

// One line for standard error: "<path>: <reason>", and the reason the host's
// status gives when the file itself shows none.
[[nodiscard]] std::string open_failure_line(const std::string& path, int status, DesignAccess access);

}  // namespace vornel::client
