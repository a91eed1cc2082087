/*
 * Reads a design file back after a chain run and counts what the run left in it. check_joined
 * opens the file through the client's design reader and scans every element with reqele. It keeps
 * only element types 3 and 4. Those placed before `original_end` are counted as pieces of the
 * original file that the scan still returns. The end points of those written after it are tallied
 * in a map keyed by position. Chains and shared vertices are then derived from how many ends meet
 * at each point. design_end supplies `original_end` by walking the generated file.
 */
#include "bench/chain/joined_check.h"

#include <unordered_map>

#include "client/reader/design_reader.h"
#include "format/element_chain.h"
#include "format/element_position.h"
#include "format/element_vertices.h"
#include "format/element_words.h"

namespace vornel::bench {

namespace {

// Packs the two 32-bit values at offsets 0 and 4 of a vertex into one key, so two ends match only
// when both values are exactly equal.
std::uint64_t point_key(const std::uint8_t* vertex) {
  return std::uint64_t{format::get_long(vertex, 0)} << 32 | format::get_long(vertex, 4);
}

}  // namespace

// Walks from offset 0 with a visitor that does nothing; the position where the walk stops is taken
// as the end of the original elements.
std::uint64_t design_end(std::span<const std::uint8_t> file) {
  return format::walk_elements(file, 0, [](std::uint64_t) {}).at;
}

JoinedFile check_joined(const std::filesystem::path& design, std::uint64_t original_end) {
  JoinedFile result;
  client::ScanPosition start{0, 0};
  std::int16_t status = 0;
  client::dfrset(&start, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, design.c_str(), &status, nullptr);
  if (status != 0) {
    // -1 tells a file that could not be opened apart from a run that left zero pieces unjoined.
    result.unjoined = -1;
    return result;
  }
  const std::int16_t scan = 0;
  client::search(&scan);
  // How many written elements end at each point: two where one chain's
  // pieces meet, one at a chain's own ends.
  std::unordered_map<std::uint64_t, int> ends;
  for (;;) {
    std::uint16_t buffer[1024] = {};
    std::int32_t max_words = 1024;
    client::ScanPosition at{};
    std::int16_t type = 0;
    client::reqele(buffer, &max_words, &status, nullptr, &type, nullptr, nullptr, nullptr, &at, nullptr, nullptr,
                   nullptr);
    if (status != 0) break;
    if (type != 3 && type != 4) continue;
    const auto position =
        static_cast<std::uint64_t>(format::ElementPosition::from_block_word(at.block, at.word).offset);
    if (position < original_end) {
      ++result.unjoined;
      continue;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer);
    // Type 3 always has two vertices; type 4 takes its count from the header word.
    const long count = type == 3 ? 2 : format::get_word(bytes, format::kVertexCountOffset);
    const std::size_t first = type == 3 ? format::kLineStartOffset : format::kFirstVertexOffset;
    // Skips elements of fewer than two vertices and any whose vertex list would run past the
    // 2048-byte buffer, at 8 bytes a vertex.
    if (count < 2 || first + 8 * static_cast<std::size_t>(count) > sizeof buffer) continue;
    ++result.written;
    result.vertices += count;
    ++ends[point_key(bytes + first)];
    ++ends[point_key(bytes + first + 8 * static_cast<std::size_t>(count - 1))];
  }
  client::reset_design_reader();
  // Each point where m ends meet joins m elements into one. Example: A-B, B-C, C-D give written 3,
  // vertices 6, and ends A1 B2 C2 D1; this leaves chains 3-1-1 = 1 and vertices 6-2 = 4.
  result.chains = result.written;
  for (const auto& [point, meeting] : ends) {
    result.chains -= meeting - 1;
    result.vertices -= meeting - 1;
  }
  return result;
}

}  // namespace vornel::bench
