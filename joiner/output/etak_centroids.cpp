#include "joiner/output/etak_centroids.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "client/operations/operations.h"
#include "joiner/buffer_limits.h"
#include "joiner/console_print.h"
#include "joiner/diag.h"

namespace vornel::joiner {
namespace {

// Drops the text at x, y, when the point table holds one there, ten levels.
void move_one(const RunContext& run, const PointTable& table, std::int32_t x, std::int32_t y, const char* side,
              RunCounters& counters) {
  const std::int32_t record = find_point_record(table, x, y);
  if (record < 0) {
    if (diag) print(run.out, "\n%scentroid not found", side);
    return;
  }
  std::array<std::uint16_t, kElementBufferWords> element{};
  const std::int32_t file = 0;
  const std::int32_t position = std::abs(table.offset(record));
  if (client::ms_read_element(element.data(), &file, &position) != 0) return;
  const int level = ((element[0] & 0x3F) - 10 + 64) % 64;
  element[0] = static_cast<std::uint16_t>((element[0] & ~0x3Fu) | static_cast<unsigned>(level));
  // A text that cannot be written back stays where it was and is not counted.
  if (const int status = client::ms_write_element(element.data(), &file, &position); status != 0) {
    print(run.out, "\nError %d moving the %scentroid at %ld", status, side, static_cast<long>(position));
    return;
  }
  ++counters.etak_moves;
  if (diag)
    print(run.out, "\n%scentroid at %ld,%ld found and moved to %d", side, static_cast<long>(x), static_cast<long>(y),
          level);
}

}  // namespace

void move_etak_centroids(const RunContext& run, const PointTable& table, const CurrentElement& first, bool reversed,
                         RunCounters& counters) {
  if (first.linepts < 2) return;
  // The element's own first two vertices: the chain holds them at 0 and 1,
  // or reversed at linepts - 1 and linepts - 2, unless a long element was
  // already flushed in parts.
  const std::int32_t* one = first.vertices.data();
  const std::int32_t* two = one + run.dimen();
  const std::int32_t* a = reversed ? two : one;
  const std::int32_t* b = reversed ? one : two;
  const double dx = b[0] - a[0];
  const double dy = reversed ? a[1] - b[1] : b[1] - a[1];
  double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  if (angle < 0) angle += 360.0;
  std::int32_t ox = 0;
  std::int32_t oy = 0;
  if (angle >= 315 || angle <= 45) {
    oy = 4;
  } else if (angle <= 135) {
    ox = -4;
  } else if (angle <= 225) {
    oy = -4;
  } else {
    ox = 4;
  }
  const std::int32_t mx = a[0] / 2 + b[0] / 2;
  const std::int32_t my = a[1] / 2 + b[1] / 2;
  move_one(run, table, mx + ox, my + oy, "L", counters);
  move_one(run, table, mx - ox, my - oy, "R", counters);
}

}  // namespace vornel::joiner
