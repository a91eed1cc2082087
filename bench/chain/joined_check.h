#pragma once
// What a chain run left in the design file: whether every piece was joined
// and how many chains the written elements make.

#include <cstdint>
#include <filesystem>
#include <span>

namespace vornel::bench {

struct JoinedFile {
  long unjoined = 0;  // elements of the original file that are not deleted
  long written = 0;   // elements written after the original ones
  long chains = 0;    // runs of written elements that meet end to end
  long vertices = 0;  // vertices of the chains, each shared end once
};

// Reads `design` (a 2-D file) and counts against the position where the
// original elements ended.
JoinedFile check_joined(const std::filesystem::path& design, std::uint64_t original_end);

// Where the elements of a design file end (its end-of-design mark).
std::uint64_t design_end(std::span<const std::uint8_t> file);

}  // namespace vornel::bench
