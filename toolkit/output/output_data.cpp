/*
 * Turns one vertex chain into design-file elements through the client library's place calls.
 * write_chain checks the chain first. It then either writes a closed two-dimensional shape whole,
 * or cuts the chain into pieces that share end vertices and sends each copied Piece to
 * write_linear_piece or write_curve_piece, which pick a line, line string, curve or B-spline
 * placement. The caller's counters and symbology record are changed through references held in the
 * argument structs, and several pieces may be bracketed by bcmplx and ecmplx. output_data only
 * packs its long argument list into those structs.
 */
#include "toolkit/output/output_data.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "format/element_header.h"
#include "protocol/status.h"
#include "toolkit/console/console_print.h"

namespace vornel::toolkit {

namespace {

// Estimated element size (words) above which a warning is printed: the
// largest element the design file holds.
constexpr int32_t kElementWordLimit = format::kMaxElementBytes / 2;
// Status given back for a call whose arrays do not hold what it names.
constexpr int16_t kBadChainStatus = protocol::kTooManyVertices;
// Status for a chain whose dimension is neither 2 nor 3; nothing is placed.
constexpr int16_t kBadDimensionStatus = protocol::kInvalidParameters;
// A shape placement returning this status still counts as an element and prints no error, but is
// not counted in placed->shapes.
constexpr int16_t kShapeTooLarge = protocol::kTooManyVertices;

// Everything a piece placement needs besides the piece itself.
struct Placement {
  std::ostream& console;
  const OutputPlacement& target;
  const int16_t* attributes;  // null: no linkages
  int16_t dimension;
  int16_t debug;
  // Linkage count from attribute word 0, never below 0; it feeds only the element-size estimate.
  int32_t linkage_count;

  // The library gets null rather than a pointer into an empty span.
  const int16_t* mode_pair() const { return target.mode_pair.empty() ? nullptr : target.mode_pair.data(); }
};

// One piece, copied into a work buffer with room for a curve's middle vertex.
struct Piece {
  // Room for kMaxPieceSize + 1 vertices of up to three coordinates, so the largest piece, or a
  // two-vertex piece grown to three, always fits.
  std::array<int32_t, (kMaxPieceSize + 1) * 3> values{};
  int16_t count = 0;
  int16_t dimension = 2;

  // The place calls read the piece as one flat array starting at vertex(0).
  int32_t* vertex(int index) { return &values[static_cast<size_t>(index) * dimension]; }
  bool zero_length() const {
    // Only two-vertex pieces can be zero-length, even when every vertex of a longer piece
    // coincides.
    if (count != 2) return false;
    // Compares every coordinate, so in 3D a vertical segment with equal x and y is not
    // zero-length.
    return std::equal(values.begin(), values.begin() + dimension, values.begin() + dimension);
  }
  // Moves the second vertex to third place and puts the midpoint between.
  void insert_midpoint() {
    int32_t* first = vertex(0);
    int32_t* second = vertex(1);
    int32_t* third = vertex(2);
    for (int c = 0; c < dimension; ++c) {
      // The second vertex is copied out first because the next line overwrites it.
      third[c] = second[c];
      // Each coordinate is halved on its own and truncated toward zero: x values 1 and 4 give 2.5,
      // stored as 2; -1 and -4 give -2.5, stored as -2.
      second[c] = static_cast<int32_t>(first[c] / 2.0 + third[c] / 2.0);
    }
    count = 3;
  }
};

// Only prints; the element is placed whatever the estimate.
void warn_when_too_large(std::ostream& console, int32_t estimate) {
  if (estimate > kElementWordLimit) {
    print(console,
          "\nWARNING - Element size exceeds limits\n        - probably due to numerous attribute "
          "linkages (%d) ",
          estimate);
  }
}

// `level` is the zero-length level or the target level, as the caller chooses; a nonzero status is
// reported by the caller.
int16_t place_line(const Placement& p, Piece& piece, int16_t level) {
  int16_t status = 0;
  client::lndfpi_ex(p.mode_pair(), &level, &p.target.symbology, piece.vertex(0), &status, p.attributes, nullptr,
                    nullptr, nullptr, &p.target.low, &p.target.high, nullptr, nullptr);
  return status;
}

int16_t place_line_string(const Placement& p, Piece& piece, int16_t level) {
  int16_t status = 0;
  client::lsdfpi_ex(p.mode_pair(), &level, &p.target.symbology, piece.vertex(0), &piece.count, &status, p.attributes,
                    nullptr, nullptr, nullptr, &p.target.low, &p.target.high, nullptr, nullptr);
  return status;
}

int16_t place_curve(const Placement& p, Piece& piece, int16_t level) {
  int16_t status = 0;
  client::cudfpi_ex(p.mode_pair(), &level, &p.target.symbology, piece.vertex(0), &piece.count, &status, p.attributes,
                    nullptr, nullptr, nullptr, &p.target.low, &p.target.high, nullptr, nullptr);
  return status;
}

// Always on the target level; only pieces of three or more vertices get here, because two-vertex
// pieces are placed as lines first.
int16_t place_bspline(const Placement& p, Piece& piece) {
  // Open, non-rational cubic curve through the piece's vertices as poles.
  const int16_t curve_type = 0, order = 3, closed = 0, rational = 0, flag_c = 0, flag_d = 1, knots = 0;
  int16_t status = 0;
  client::bcdfpi(p.mode_pair(), &p.target.level, &p.target.symbology, &curve_type, &order, &closed, &rational, &flag_c,
                 &flag_d, &piece.count, &knots, piece.vertex(0), nullptr, nullptr, p.attributes, &status);
  return status;
}

// Line strings, lines and B-spline curves; returns the placement status, or
// `previous` when nothing is placed.
int16_t write_linear_piece(const Placement& p, Piece& piece, int16_t kind, const OutputCounts& counts,
                           int16_t previous) {
  // Words estimate: two per coordinate, eight per linkage and 22 fixed; a 3D piece of 101 vertices
  // without linkages gives 2*3*101 + 22 = 628.
  warn_when_too_large(p.console, 2 * p.dimension * piece.count + 8 * p.linkage_count + 22);
  // With counting on, a coincident pair goes to zero_level, or is dropped when zero_level is 0 or
  // less and `previous` is returned unchanged.
  if (piece.zero_length() && counts.zero_length > 0) {
    int16_t status = previous;
    if (counts.zero_level > 0) {
      if (p.debug) print(p.console, "\nWriting linestring with %d vertices", piece.count);
      status = place_line_string(p, piece, counts.zero_level);
    }
    // Counted whether placed or dropped; the reference raises the caller's count.
    ++counts.zero_length;
    return status;
  }
  // Any other two-vertex piece is a line, whatever kind was asked for.
  if (piece.count == 2) {
    if (p.debug) print(p.console, "\nWriting line with %d vertices", piece.count);
    const int16_t status = place_line(p, piece, p.target.level);
    if (status != 0) print(p.console, "\nError placing LINE\n");
    return status;
  }
  // A shape request reaching here could not be closed and is written as line strings.
  if (kind == kOutputLineString || kind == kOutputShape) {
    if (p.debug) print(p.console, "\nWriting linestring with %d vertices", piece.count);
    const int16_t status = place_line_string(p, piece, p.target.level);
    if (status != 0) print(p.console, "\nError %d placing LINESTRING\n", status);
    return status;
  }
  if (p.debug) print(p.console, "\nWriting Bspline with %d poles", piece.count);
  const int16_t status = place_bspline(p, piece);
  if (status != 0) print(p.console, "\nError %d placing B-SPLINE\n", status);
  return status;
}

int16_t write_curve_piece(const Placement& p, Piece& piece, const OutputCounts& counts, int16_t previous) {
  warn_when_too_large(p.console, 2 * p.dimension * (piece.count + 4) + 8 * p.linkage_count + 22);
  const bool zero_length = piece.zero_length();
  int16_t status = previous;
  // False only when a counted zero-length piece is dropped, so no error is printed for the
  // carried-over status.
  bool placed = true;
  if (zero_length && counts.zero_length > 0) {
    placed = counts.zero_level > 0;
    if (placed) {
      // A curve needs three vertices; the coincident middle one keeps
      // the piece placeable instead of failing the whole run.
      piece.insert_midpoint();
      if (p.debug) print(p.console, "\nWriting curve with %d vertices", piece.count);
      // All three vertices coincide after the midpoint is inserted.
      status = place_curve(p, piece, counts.zero_level);
    }
    ++counts.zero_length;
  } else if (zero_length) {
    if (p.debug) print(p.console, "\nWriting line with %d vertices", piece.count);
    status = place_line(p, piece, p.target.level);
  } else {
    // A two-vertex curve gets its midpoint so the library sees three vertices; longer pieces pass
    // as they are.
    if (piece.count == 2) piece.insert_midpoint();
    if (p.debug) print(p.console, "\nWriting curve with %d vertices", piece.count);
    status = place_curve(p, piece, p.target.level);
  }
  if (placed && status != 0) print(p.console, "\nError %d placing CURVE\n", status);
  return status;
}

// Debug trace of the inputs: vertex counts, the elevation pair, the second mode word (0 when there
// are fewer than two) and the attribute words.
void trace_call(std::ostream& console, const OutputChain& chain, const OutputPlacement& placement, int32_t points_in) {
  const std::span<const int16_t> attributes = placement.attributes;
  print(console, "\ninside - inPts=%ld #verts= %ld", static_cast<long>(points_in), static_cast<long>(chain.last_index));
  print(console, "\nzlow=%ld zhigh=%ld ggr=%ld", static_cast<long>(placement.low), static_cast<long>(placement.high),
        static_cast<long>(placement.mode_pair.size() > 1 ? placement.mode_pair[1] : 0));
  const int count = attributes.empty() ? 0 : attributes[0];
  print(console, "\n#attributes=%d", count);
  // At most 8 words per linkage and never past the span; a negative count prints none.
  const size_t end = std::min(attributes.size(), static_cast<size_t>(std::max(0, 8 * count)));
  // Four words to a line from index 2; one linkage with a span of 8 prints words 2 to 5, then 6
  // and 7 padded with two zeros.
  for (size_t i = 2; i < end; i += 4) {
    int16_t words[4] = {};
    for (size_t w = 0; w < 4 && i + w < end; ++w) words[w] = attributes[i + w];
    print(console, "\n%d %d %d %d", words[0], words[1], words[2], words[3]);
  }
}

// Only x and y are compared; last_index must already be checked against the span.
bool closed_in_plan(const OutputChain& chain) {
  const size_t last = static_cast<size_t>(chain.last_index) * static_cast<size_t>(chain.dimension);
  return chain.vertices[0] == chain.vertices[last] && chain.vertices[1] == chain.vertices[last + 1];
}

// A closed two-dimensional chain asked for as a shape is written whole.
OutputResult write_shape(const Placement& p, const OutputChain& chain, const OutputCounts& counts) {
  if (p.debug) print(p.console, "\nWriting shape with %d vertices", chain.last_index + 1);
  // Cannot overflow: write_chain refuses last_index at or above the int16 maximum.
  const int16_t count = static_cast<int16_t>(chain.last_index + 1);
  int16_t level = p.target.level;
  int16_t status = 0;
  // The whole chain goes in one call, without copying into a piece.
  client::shdfpi(p.mode_pair(), &level, &p.target.symbology, chain.vertices.data(), &count, &status, p.attributes);
  if (status != 0 && status != kShapeTooLarge) {
    print(p.console, "\nError %d placing SHAPE\n", status);
  } else {
    ++counts.elements;
    if (counts.placed != nullptr && status == 0) ++counts.placed->shapes;
  }
  // The whole chain counts as written, whatever the status.
  return {chain.last_index, status};
}

}  // namespace

OutputResult write_chain(std::ostream& console, const OutputChain& chain, const OutputForm& form,
                         const OutputPlacement& placement, const OutputCounts& counts, const OutputTrace& trace) {
  const int32_t last_index = chain.last_index;
  const int16_t dimension = chain.dimension;
  // Tracing runs before any check, so empty and refused chains are traced too.
  if (trace.debug) trace_call(console, chain, placement, trace.points_in);
  // No status here, so output_data leaves *status as it was.
  if (last_index < 0) return {};
  if (dimension != 2 && dimension != 3) {
    print(console, "\nError - output_data called with dimension %d\n", dimension);
    return {0, kBadDimensionStatus};
  }
  // The vertex count must fit the span and int16; 10 values in 3D hold 3 vertices, so last_index 3
  // is refused.
  if (static_cast<size_t>(last_index) + 1 > chain.vertices.size() / static_cast<size_t>(dimension) ||
      last_index >= std::numeric_limits<int16_t>::max()) {
    print(console, "\nError - output_data given %ld vertices, more than it can write\n",
          static_cast<long>(last_index) + 1);
    return {0, kBadChainStatus};
  }

  const std::span<const int16_t> attributes = placement.attributes;
  const Placement p{console,   placement,   attributes.empty() ? nullptr : attributes.data(),
                    dimension, trace.debug, attributes.empty() ? 0 : std::max<int32_t>(0, attributes[0])};

  // Needs three or more vertices, two dimensions and equal first and last x, y; other shape
  // requests fall through to pieces.
  if (form.kind == kOutputShape && last_index + 1 > 2 && dimension == 2 && closed_in_plan(chain)) {
    return write_shape(p, chain, counts);
  }

  // OutputPlacement is const but holds a reference, so these edits reach the caller's record and
  // every piece placed before the restore.
  client::Symbology& symbology = placement.symbology;
  const bool failed_shape = form.kind == kOutputShape;
  if (failed_shape) {
    // Weight and color each rise by one for the fallback line strings and drop back after the
    // loop.
    ++symbology.weight;
    ++symbology.color;
    print(console,
          "\nElement could not be placed as shape due to lack of closure\n Element placed as "
          "linestring of color %d with weight %d\n",
          symbology.color, symbology.weight);
  }

  // Piece size counts segments, one fewer than vertices: max_vertices 5 gives 4, and 200 is cut to
  // kMaxPieceSize.
  int32_t piece_size = form.kind == kOutputCurve ? kCurvePieceSize : kDefaultPieceSize;
  if (form.max_vertices > 1) piece_size = std::min<int32_t>(form.max_vertices - 1, kMaxPieceSize);
  // With whole_pieces 1 the end is rounded down to a multiple of piece_size: last_index 10 with
  // size 4 gives 8, leaving vertices 8 to 10 for the caller.
  const int32_t limit = form.whole_pieces == 1 ? last_index - last_index % piece_size : last_index;

  int16_t last_status = 0;
  // Judged on last_index, not limit: the whole chain must have more than piece_size segments.
  const bool grouped = form.complex_flag != 0 && piece_size < last_index;
  // bcmplx sets last_status, which is returned as is when no piece is written.
  if (grouped) client::bcmplx(p.attributes, &last_status);

  Piece piece;
  piece.dimension = dimension;
  // last_index 10 with size 4 gives pieces 0-4, 4-8 and 8-10, the last of 3 vertices; a
  // single-vertex chain writes nothing.
  for (int32_t position = 0; position < limit;) {
    const int32_t count = std::min(piece_size, limit - position) + 1;
    const auto first = chain.vertices.begin() + static_cast<std::ptrdiff_t>(position) * dimension;
    // Copying lets a curve piece grow a midpoint without touching the caller's array.
    std::copy(first, first + static_cast<std::ptrdiff_t>(count) * dimension, piece.values.begin());
    piece.count = static_cast<int16_t>(count);
    ++counts.elements;
    // Only the last piece's status is returned; an earlier failure is printed, not returned.
    last_status = form.kind == kOutputCurve ? write_curve_piece(p, piece, counts, last_status)
                                            : write_linear_piece(p, piece, form.kind, counts, last_status);
    position += count - 1;
  }

  if (failed_shape) {
    --symbology.weight;
    --symbology.color;
  }
  if (grouped) {
    int16_t complex_flag = form.complex_flag;
    // Closing the group replaces the last piece's status with ecmplx's.
    client::ecmplx(&complex_flag, &last_status);
    if (counts.placed != nullptr && last_status == 0) ++counts.placed->complex_chains;
  }
  return {limit, last_status};
}

// symbology, element_count and zero_count are dereferenced unchecked and must be valid; counts are
// updated in place.
int32_t output_data(std::ostream& console, int32_t last_index, std::span<const int32_t> vertices, int16_t whole_pieces,
                    int16_t complex_flag, int16_t kind, int32_t* element_count, int16_t* zero_count, int16_t zero_level,
                    int16_t level, const int16_t* mode_pair, std::span<const int16_t> attributes,
                    client::Symbology* symbology, int16_t max_vertices, int16_t dimension, const void* /*unused*/,
                    int32_t low, int32_t high, int32_t points_in, int16_t debug, int16_t* status,
                    PlacedWholes* placed) {
  const OutputChain chain{vertices, last_index, dimension};
  const OutputForm form{kind, whole_pieces, complex_flag, max_vertices};
  // A non-null mode_pair is read as exactly two words.
  const std::span<const int16_t> mode =
      mode_pair != nullptr ? std::span<const int16_t>(mode_pair, 2) : std::span<const int16_t>();
  const OutputPlacement placement{level, mode, attributes, *symbology, low, high};
  const OutputCounts counts{*element_count, *zero_count, zero_level, placed};
  const OutputResult result = write_chain(console, chain, form, placement, counts, OutputTrace{debug, points_in});
  if (result.status) *status = *result.status;
  return result.last_written;
}

}  // namespace vornel::toolkit
