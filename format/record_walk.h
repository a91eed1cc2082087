#pragma once
// The records of a design file in file order, from the first byte to the
// end-of-design mark: the one walk that readers of a whole file in memory
// share. A record is handed over in its file form, clipped to its
// words-to-follow; the walk stops at the mark, at a record that runs past the
// end of the bytes, or when the bytes end without a mark.

#include <cstdint>
#include <functional>
#include <span>

namespace vornel::format {

struct FileRecord {
  std::uint64_t position = 0;           // byte offset in the file
  std::span<const std::uint8_t> bytes;  // the whole record, file form
};

enum class WalkEnd : std::uint8_t {
  end_mark,       // the end-of-design mark at `at`
  runs_past_end,  // the record at `at` is longer than the bytes left
  no_end_mark,    // the bytes end at `at` without a mark
};

struct WalkResult {
  WalkEnd end = WalkEnd::end_mark;
  std::uint64_t at = 0;
};

// Calls `visit` for every record before the walk's end, in file order.
WalkResult walk_records(std::span<const std::uint8_t> file, const std::function<void(const FileRecord&)>& visit);

}  // namespace vornel::format
