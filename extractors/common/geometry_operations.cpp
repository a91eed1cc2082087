/*
 * Wraps client-library and toolkit calls that turn arcs, curves, B-spline curves and complex
 * chains into vertex lists, and prints the two standard-error notices for elements that give no
 * usable points. Each stroke writes into a zeroed stack buffer of 32-bit words sized from
 * protocol::kStrokeBufferBytes. copy_vertices then moves as many vertices as the host reported,
 * and as fit, into the caller's vector, with z set to 0 in 2D. Element records reach the
 * operations as 16-bit word pointers into the caller's bytes. The stroke functions return the
 * operation's own status and never interpret it.
 */
#include "extractors/common/geometry_operations.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <optional>

#include "client/operations/operations.h"
#include "format/bspline_components.h"
#include "format/stroke_retry.h"
#include "protocol/element_requests.h"
#include "toolkit/complex/type12_to_verts.h"

namespace vornel::extract {
namespace {

// The parts array passed to the host starts with the curve header, so it needs one slot more than
// the component limit.
constexpr std::size_t kMaxBsplineParts = format::kMaxBsplineComponents + 1;  // with the curve header

using StrokeBuffer = std::array<std::int32_t, protocol::kStrokeBufferBytes / 4>;

// Vertices lie `dimension` words apart. The host's count is clamped below at 0 and above at the
// number of whole vertices the buffer holds, so a negative or oversized count never reads past the
// buffer; in 3D a buffer of N words yields at most N/3 vertices.
void copy_vertices(const StrokeBuffer& buffer, std::int32_t count, int dimension, std::vector<format::Vertex>& out) {
  out.clear();
  const auto stride = static_cast<std::size_t>(dimension);
  const std::size_t fits = buffer.size() / stride;
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), fits);
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t* v = buffer.data() + i * stride;
    out.push_back({v[0], v[1], dimension == 3 ? v[2] : 0});
  }
}

// Element records are handed to the operations as 16-bit words.
const std::uint16_t* words_of(std::span<const std::uint8_t> element) {
  // The returned pointer aliases the caller's bytes, so the span must outlive the call that reads
  // through it.
  return reinterpret_cast<const std::uint16_t*>(element.data());
}

}  // namespace

bool expand_complex_chain(std::span<const std::uint8_t> header, std::int32_t header_position, int dimension,
                          bool stroke_curves, const StrokeTolerances& tolerances, std::vector<format::Vertex>& out) {
  // Every vertex of the chain, however long: its first and last point must be
  // the ones the joiner finds when it expands the same chain.
  const std::span<const std::uint16_t> words(words_of(header), header.size() / 2);
  // The toolkit prints its own messages on std::cout. Curves in the chain are stroked only when
  // stroke_curves is set, passed on as 1 or 0, and the three tolerances go through unchanged.
  const std::optional<toolkit::Vertices> chain =
      toolkit::type12_vertices(std::cout, words, header_position, static_cast<std::int16_t>(dimension),
                               stroke_curves ? 1 : 0, tolerances.arc, tolerances.bspline, tolerances.curve, 0);
  out.clear();
  // With no chain, out is left empty and the caller gets false.
  if (!chain) return false;
  for (const toolkit::Vertex& v : *chain) out.push_back({v[0], v[1], dimension == 3 ? v[2] : 0});
  return true;
}

int stroke_arc_or_curve(std::span<const std::uint8_t> element, double tolerance, int dimension,
                        std::vector<format::Vertex>& out) {
  StrokeBuffer buffer{};
  // size is passed by address and tells the host the buffer's capacity in bytes.
  std::int32_t size = protocol::kStrokeBufferBytes;
  std::int32_t count = 0;
  const int status = client::stroke_element(buffer.data(), &size, &count, words_of(element), &tolerance, nullptr);
  // Vertices are copied whatever the status, so out holds whatever the host produced.
  copy_vertices(buffer, count, dimension, out);
  return status;
}

int stroke_bspline_curve(std::span<const std::uint8_t> header,
                         std::span<const std::span<const std::uint8_t>> components, double tolerance, int dimension,
                         std::vector<format::Vertex>& out) {
  // The header takes slot 0. Components beyond the remaining kMaxBsplineComponents slots are
  // dropped by the break below.
  std::array<const std::uint16_t*, kMaxBsplineParts> parts{};
  std::size_t n = 0;
  parts[n++] = words_of(header);
  for (const auto& component : components) {
    if (n == parts.size()) break;
    parts[n++] = words_of(component);
  }
  const auto part_count = static_cast<std::int16_t>(n);
  // The size value is set once per curve; each stroke updates it and the
  // next one takes it as updated.
  std::int32_t size = protocol::kStrokeBufferBytes;
  int status = 0;
  // The lambda gets the tolerance for one attempt and returns how many vertices that attempt left
  // in out; status keeps the last attempt's result.
  format::stroke_until_fits(
      [&](double t) {
        // The buffer is re-zeroed on each attempt, so a retry cannot see vertices left over from
        // the previous stroke.
        StrokeBuffer buffer{};
        std::int32_t count = 0;
        status = client::stroke_bspline(buffer.data(), &size, &count, parts.data(), &part_count, &t, nullptr);
        copy_vertices(buffer, count, dimension, out);
        return static_cast<std::int32_t>(out.size());
      },
      tolerance);
  return status;
}

void report_element_without_vertices(const char* program, const std::string& file, int type, std::int64_t position) {
  // stdout is flushed first so that this message follows, rather than precedes, what was already
  // printed when both streams share one destination.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s: element of type %d at byte %lld left as it is: its vertices cannot be read\n", program,
               file.c_str(), type, static_cast<long long>(position));
}

void report_element_cut_short(const char* program, const std::string& file, std::int64_t position) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s: element at byte %lld is shorter than its counts; skipped\n", program, file.c_str(),
               static_cast<long long>(position));
}

}  // namespace vornel::extract
