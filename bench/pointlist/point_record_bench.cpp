// Point records formatted per second, for each layout: format_point_record
// against the snprintf formatting it replaced (kept here only to compare
// with). The records are what an extractor writes: coordinates of six to
// eight digits, growing element positions, mostly first and last points.
//
//   bench_point_record [--benchmark_repetitions=5 ...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <span>
#include <vector>

#include "pointlist/point_record.h"

namespace {

using namespace vornel::pointlist;

// The former formatter: one snprintf per column.
class PrintfLine {
 public:
  // Wraps one fixed-size line buffer; each put appends at used_, so the columns of a record follow
  // one another in call order.
  explicit PrintfLine(std::span<char, kMaxRecordLength> out) : out_(out) {}

  template <typename... Args>
  void put(const char* format, Args... args) {
    // Because put keeps used_ at most one below the span size, room is always at least 1, and
    // snprintf always has space for its terminating zero.
    const std::size_t room = out_.size() - used_;
    const int n = std::snprintf(out_.data() + used_, room, format, args...);
    // snprintf returns the length it would have written, so the clamp keeps used_ on the text
    // actually stored: with room 5 and a 12-character column, 4 characters land and used_ grows by
    // 4; an error (negative n) or an empty result adds nothing.
    if (n > 0) used_ += std::min(static_cast<std::size_t>(n), room - 1);
  }

  std::size_t size() const { return used_; }

 private:
  std::span<char, kMaxRecordLength> out_;
  std::size_t used_ = 0;
};

// Builds the same columns as format_point_record: y, x, z for 3-D only, position unless
// coordinates_only, flag for flagged and weighted, then weight or node link, then a newline.
// Returns the bytes written without the terminator.
std::size_t printf_point_record(const RecordLayout& layout, const PointRecord& record,
                                std::span<char, kMaxRecordLength> out) {
  PrintfLine line(out);
  // With an integer the .2 precision means at least two digits, so 5 prints as ten spaces and "05"
  // in its 12-wide column.
  line.put("%12.2d %12.2d", record.y, record.x);
  if (layout.dimension == 3) line.put(" %12.2d", record.z);
  if (layout.kind != RecordKind::coordinates_only) line.put(" %8d", record.position);
  if (layout.kind == RecordKind::flagged || layout.kind == RecordKind::weighted) {
    if (record.flag == PointFlag::interior) {
      // Two blanks match the width of " %1d" for a one-digit flag, keeping the later columns
      // aligned.
      line.put("  ");
    } else {
      line.put(" %1d", static_cast<int>(record.flag));
    }
  }
  if (layout.kind == RecordKind::weighted) line.put(" %8d", record.weight);
  if (layout.kind == RecordKind::node_link) line.put(" %12d", record.node_link);
  line.put("\n");
  return line.size();
}

// The fixed seed gives both formatters the same 4096 records on every run. A braced list is
// evaluated left to right, so the draws always fill the fields in the same order.
std::vector<PointRecord> extracted_records() {
  std::mt19937 random(29);
  std::uniform_int_distribution<std::int32_t> coordinate(-3000000, 90000000);
  std::vector<PointRecord> records(4096);
  std::int32_t position = 1536;
  for (PointRecord& r : records) {
    // Each position is 40 to 439 above the last, so the first record sits at 1576 or later.
    position += 40 + static_cast<std::int32_t>(random() % 400);
    const auto flag = static_cast<PointFlag>(random() % 4);
    r = {coordinate(random),
         coordinate(random),
         coordinate(random) / 100,
         position,
         flag,
         static_cast<std::int32_t>(random() % 32),
         static_cast<std::int32_t>(random() % 100000)};
  }
  return records;
}

struct NamedLayout {
  const char* name;
  RecordLayout layout;
};

constexpr NamedLayout kLayouts[] = {
    {"2-D plain", {2, RecordKind::plain}},         {"3-D plain", {3, RecordKind::plain}},
    {"2-D node link", {2, RecordKind::node_link}}, {"2-D flagged", {2, RecordKind::flagged}},
    {"3-D weighted", {3, RecordKind::weighted}},   {"2-D coordinates only", {2, RecordKind::coordinates_only}}};

// The formatter is a template argument, so both formatters run in one identical loop; the
// std::array converts to the fixed-extent span they take.
template <auto Format>
void records_per_second(benchmark::State& state) {
  const auto& [name, layout] = kLayouts[state.range(0)];
  const std::vector<PointRecord> records = extracted_records();
  std::array<char, kMaxRecordLength> line{};
  // Sums the bytes over every iteration, feeding the bytes-per-second figure.
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const PointRecord& r : records) {
      bytes += Format(layout, r, line);
      benchmark::DoNotOptimize(line.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.SetLabel(name);
}

// Registers one run per kLayouts index, 0 to 5, read back through state.range(0).
void layouts(benchmark::internal::Benchmark* b) {
  for (std::size_t i = 0; i < std::size(kLayouts); ++i) b->Arg(static_cast<std::int64_t>(i));
}

BENCHMARK(records_per_second<printf_point_record>)->Name("snprintf")->Apply(layouts);
BENCHMARK(records_per_second<format_point_record>)->Name("fixed_width")->Apply(layouts);

}  // namespace

BENCHMARK_MAIN();
