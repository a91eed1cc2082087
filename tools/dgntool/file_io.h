#pragma once
// Whole-file reads and writes for dgntool. Failures come back as a short
// reason ("is a directory", "No such file or directory", ...) so that every
// message can be one line naming the file and why; nothing here throws.

#include <cstdint>
#include <string>
#include <vector>

namespace vornel::dgntool {

// Reads the regular file `path` whole. Empty on success, else the reason.
std::string read_whole_file(const std::string& path, std::vector<std::uint8_t>& data);

// Writes `bytes` beside `path` and renames the copy over it, so a failure
// never leaves half a file. Empty on success, else the reason.
std::string replace_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace vornel::dgntool
