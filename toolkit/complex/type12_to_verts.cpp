/*
 * Expands a complex chain header into one vertex list by reading each component element after it
 * in the design file, turning it into vertices and merging it onto the chain. expand counts down
 * the header's component count and reads each element into one reused buffer. It then lets
 * format::visit_vertices drive a Component visitor, which takes stored, stroked, B-spline or
 * nested-chain vertices. The visitor may move the next read position past the parts it consumed
 * and lower the remaining count. type12toVerts copies the result into the caller's array, cutting
 * it to fit, while type12_vertices returns it whole.
 */
#include "toolkit/complex/type12_to_verts.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "client/operations/operations.h"
#include "format/bspline_components.h"
#include "format/element_header.h"
#include "format/element_position.h"
#include "format/element_vertices.h"
#include "format/element_view.h"
#include "protocol/status.h"
#include "toolkit/complex/chain_merge.h"
#include "toolkit/complex/component_vertices.h"
#include "toolkit/complex/following_elements.h"
#include "toolkit/console/console_print.h"
#include "toolkit/output/library_error.h"

namespace vornel::toolkit {

namespace {

namespace element = format::element;

constexpr int16_t kEndOfFileStatus = protocol::kAtEndOfFile;
constexpr std::size_t kMaxBsplineParts = format::kMaxBsplineComponents + 1;  // with the header
// Valid design files never nest complex chains; deeper nesting than this
// adds no vertices rather than exhausting the stack.
constexpr int kMaxNesting = 8;
constexpr int kComponentCountOffset = 21;  // word of a complex header

using ElementBuffer = std::array<uint16_t, kReadElementWords>;

// Settings shared by every component of one expansion; a nested chain gets its own, with stroking
// on and all tolerances -1.
struct Expansion {
  std::ostream& console;
  int16_t dimension;
  bool stroke_curves;
  StrokeTolerances tolerances;
  int16_t debug;
};

int32_t file_bytes(const ElementBuffer& element, int16_t dimension) { return file_bytes_of(element, dimension); }

int element_type_of(const ElementBuffer& element) { return format::element_type(element[0]); }

// Reads the element at `position`; a failure is reported on `console` and
// returns false.
[[nodiscard]] bool read_component(std::ostream& console, ElementBuffer& element, int32_t position) {
  // Taken before the read overwrites the buffer, so a failure report names the type of the element
  // held before.
  const int held_type = element_type_of(element);
  const int32_t file = 0;
  int16_t status = static_cast<int16_t>(client::ms_read_element(element.data(), &file, &position));
  if (status != 0) {
    const format::ElementPosition at{position};
    print(console, "\nError reading dgn file in 12 - type %d at Block: %d byte: %d\n", held_type,
          static_cast<int>(at.block()), static_cast<int>(at.byte()));
    print_library_error(console, status);
    console.flush();
    return false;
  }
  return true;
}

const uint16_t* words_of(const format::ElementView& record) {
  return reinterpret_cast<const uint16_t*>(record.bytes().data());
}

// Gathers the parts that follow the B-spline header read at `position`
// (pole, knot and weight elements, at most three) and strokes them. Accepted
// parts count as components; *next_position is set after the last of them.
Vertices bspline_component(const ElementBuffer& header, int32_t position, int32_t* remaining, int32_t* next_position,
                           const Expansion& how) {
  FollowingElements following(header, position, how.dimension);
  const format::BsplineComponents components = format::read_bspline_components(following);
  // End of file after the last part only ends the parts and is not reported.
  if (following.failed_status() != 0 && following.failed_status() != kEndOfFileStatus) {
    print(how.console, "\nError %d in ms_read_element @ %ld", following.failed_status(),
          static_cast<long>(following.failed_position()));
  }
  // The header comes first, then each accepted part, so count is one more than the number of
  // parts.
  std::array<const uint16_t*, kMaxBsplineParts> parts{header.data()};
  size_t count = 1;
  for (const format::ElementView& component : components) parts[count++] = words_of(component);
  *remaining -= static_cast<int32_t>(components.size());
  *next_position = following.next_position();
  return bspline_vertices(how.console, std::span(parts.data(), count), how.dimension, how.tolerances.bspline,
                          how.debug);
}

void trace_vertices(std::ostream& console, const char* format, const Vertices& vertices) {
  for (size_t i = 0; i < vertices.size(); ++i) {
    print(console, format, static_cast<int>(i), static_cast<long>(vertices[i][0]), static_cast<long>(vertices[i][1]));
  }
}

// The position after a chain's last component, or nothing when one of its
// components could not be read.
using ChainEnd = std::optional<int32_t>;

// Declared ahead because Component::complex_chain calls it for a nested chain.
ChainEnd expand(std::span<const uint16_t> header, int32_t header_position, Vertices& chain, const Expansion& how,
                int depth);

// One component of a chain, whatever its kind: its vertices, and where the
// component after it begins.
class Component final : public format::VertexVisitor {
 public:
  // next_position_ starts just past this element; bspline_curve and complex_chain move it past the
  // parts or nested components they consume.
  Component(const ElementBuffer& element, int32_t position, int32_t& remaining, const Expansion& how, int depth)
      : element_(element),
        position_(position),
        remaining_(remaining),
        how_(how),
        depth_(depth),
        next_position_(position + file_bytes(element, how.dimension)) {}

  Vertices& vertices() { return vertices_; }
  int32_t next_position() const { return next_position_; }
  // A nested chain had a component that could not be read.
  bool unreadable() const { return unreadable_; }

  void stored(const format::StoredVertices& stored) override {
    vertices_ = record_vertices(how_.console, record(), stored);
  }
  void origin(const std::optional<format::Vertex>&) override {}
  // Arcs take the arc tolerance; every other stroked kind takes the curve tolerance.
  void stroked(format::VertexKind kind) override {
    const double tolerance = kind == format::VertexKind::arc ? how_.tolerances.arc : how_.tolerances.curve;
    vertices_ = stroked_vertices(element_, how_.dimension, tolerance);
  }
  void bspline_curve() override {
    vertices_ = bspline_component(element_, position_, &remaining_, &next_position_, how_);
  }
  void complex_chain() override {
    // Past kMaxNesting the nested chain adds no vertices, and next_position_ stays just past its
    // header.
    if (depth_ >= kMaxNesting) return;
    const Expansion nested{how_.console, how_.dimension, true, {-1.0, -1.0, -1.0}, how_.debug};
    const ChainEnd end = expand(element_, position_, vertices_, nested, depth_ + 1);
    if (end)
      next_position_ = *end;
    else
      unreadable_ = true;
  }
  void no_vertices() override {}

  format::ElementView record() const {
    return format::ElementView({reinterpret_cast<const uint8_t*>(element_.data()), element_.size() * 2}).record();
  }

 private:
  // Refers to expand's buffer, which the next read overwrites, so a Component lives only within
  // one loop step.
  const ElementBuffer& element_;
  int32_t position_;
  // Refers to expand's countdown, which bspline_curve lowers.
  int32_t& remaining_;
  const Expansion& how_;
  int depth_;
  int32_t next_position_;
  Vertices vertices_;
  bool unreadable_ = false;
};

// Expands the chain whose header was read at header_position into `chain`;
// returns the position after its last component. A component that cannot be
// read stops the expansion: nothing is returned.
ChainEnd expand(std::span<const uint16_t> header, int32_t header_position, Vertices& chain, const Expansion& how,
                int depth) {
  // Read as signed 16 bits; a header too short to hold the word, or a count of zero or below,
  // gives no components.
  const int32_t components =
      header.size() > kComponentCountOffset ? static_cast<int16_t>(header[kComponentCountOffset]) : 0;
  if (how.debug) {
    print(how.console, "\n start connected string - %d elements at %ld\n", components,
          static_cast<long>(header_position));
  }
  ElementBuffer element{};
  // The header is copied into the reused buffer so file_bytes can size it; a shorter header leaves
  // the rest zero.
  std::copy_n(header.begin(), std::min(header.size(), element.size()), element.begin());
  int32_t position = header_position + file_bytes(element, how.dimension);
  int32_t remaining = components;
  int ordinal = 0;
  // remaining drops once per step here and also for each B-spline part a component consumes; k
  // serves only the traces.
  for (int k = 1; remaining > 0; ++k, --remaining) {
    // A failed read ends the whole expansion with nothing, whatever was merged so far.
    if (!read_component(how.console, element, position)) return std::nullopt;
    if (how.debug) {
      const format::ElementPosition at{position};
      print(how.console, "\n elm %d of %d at %d/%d : %ld -", k, components, static_cast<int>(at.block()),
            static_cast<int>(at.byte()), static_cast<long>(position));
      print(how.console, " type=%d wtf=%d -", element_type_of(element), element[1]);
    }
    Component component(element, position, remaining, how, depth);
    format::visit_vertices(component.record(), format::dimension_of(how.dimension), how.stroke_curves, component);
    // A nested chain that could not be read aborts this chain too, up to the outermost call.
    if (component.unreadable()) return std::nullopt;
    Vertices& next = component.vertices();
    if (how.debug) trace_vertices(how.console, "\n %d %ld %ld", next);
    const size_t before = chain.size();
    // ordinal counts only components that gave vertices, so the first one with vertices starts the
    // chain even after empty ones.
    if (!next.empty()) merge_component(how.console, chain, std::move(next), ++ordinal, how.dimension, how.debug);
    if (how.debug) {
      print(how.console, "\nelem %d of %d - %d vertices added to %d", k, components,
            static_cast<int>(chain.size()) - static_cast<int>(before), static_cast<int>(before));
      trace_vertices(how.console, "\n  %d  %ld %ld", chain);
    }
    // Taken after the hooks ran, so B-spline parts and nested components are not read again as
    // components.
    position = component.next_position();
  }
  return position;
}

// How the long forms' arguments say the chain is expanded.
Expansion expansion(std::ostream& console, int16_t dimension, int16_t stroke_curves, double arc_tolerance,
                    double bspline_tolerance, double curve_tolerance, int16_t debug) {
  // Any nonzero stroke_curves counts as true.
  return {console, dimension, stroke_curves != 0, {arc_tolerance, bspline_tolerance, curve_tolerance}, debug};
}

// Nothing when a component could not be read.
std::optional<Vertices> expand_chain(std::span<const uint16_t> header, int32_t header_position, const Expansion& how) {
  Vertices chain;
  // Any dimension but 2 or 3 gives an empty chain, not a failure.
  if (how.dimension != 2 && how.dimension != 3) return chain;
  if (!expand(header, header_position, chain, how, 0)) return std::nullopt;
  return chain;
}

// Copies the expanded chain into `out`, cut at its end when it does not fit;
// returns the number of vertices copied and whether the chain was cut.
std::pair<int16_t, bool> copy_out(std::ostream& console, Vertices& chain, int32_t header_position,
                                  std::span<int32_t> out, int16_t dimension) {
  // Room is the smaller of kMaxExpandedVertices and the whole vertices out holds: 100 words at
  // dimension 3 hold 33 vertices, and the last word is unused.
  const size_t capacity = std::min<size_t>(out.size() / static_cast<size_t>(dimension), kMaxExpandedVertices);
  const bool cut = chain.size() > capacity;
  if (cut) {
    print(console, "\nComplex chain at %ld has %d vertices - only the first %d are kept\n",
          static_cast<long>(header_position), static_cast<int>(chain.size()), static_cast<int>(capacity));
    chain.resize(capacity);
  }
  for (size_t i = 0; i < chain.size(); ++i) {
    // Only dimension words are copied per vertex, so in two-dimensional data z is dropped and
    // vertices sit two words apart.
    std::copy_n(chain[i].begin(), dimension, out.begin() + static_cast<std::ptrdiff_t>(i * dimension));
  }
  return {static_cast<int16_t>(chain.size()), cut};
}

void trace_end(std::ostream& console, std::size_t count) {
  print(console, "\nend of type 12 element - %d vertices\n\n", static_cast<int>(count));
}

}  // namespace

int type12toVerts(std::ostream& console, std::span<const uint16_t> header, int32_t header_position,
                  std::span<int32_t> out, int16_t* out_count, int16_t dimension, int16_t stroke_curves,
                  double arc_tolerance, double bspline_tolerance, double curve_tolerance, int16_t debug) {
  *out_count = 0;
  // An unsupported dimension returns 1, the same value as a cut chain, with out_count 0.
  if (dimension != 2 && dimension != 3) return 1;
  const Expansion how =
      expansion(console, dimension, stroke_curves, arc_tolerance, bspline_tolerance, curve_tolerance, debug);
  std::optional<Vertices> expanded = expand_chain(header, header_position, how);
  // out is left untouched and out_count stays 0.
  if (!expanded) return kComponentUnreadable;
  const auto [count, cut] = copy_out(console, *expanded, header_position, out, dimension);
  *out_count = count;
  // copy_out resized the chain, so after a cut the trace reports the kept count.
  if (debug) trace_end(console, expanded->size());
  return cut ? 1 : 0;
}

std::optional<Vertices> type12_vertices(std::ostream& console, std::span<const uint16_t> header,
                                        int32_t header_position, int16_t dimension, int16_t stroke_curves,
                                        double arc_tolerance, double bspline_tolerance, double curve_tolerance,
                                        int16_t debug) {
  // Keeps the whole chain, with no cut; an unsupported dimension gives an empty list rather than a
  // status.
  std::optional<Vertices> chain = expand_chain(
      header, header_position,
      expansion(console, dimension, stroke_curves, arc_tolerance, bspline_tolerance, curve_tolerance, debug));
  if (chain && debug) trace_end(console, chain->size());
  return chain;
}

}  // namespace vornel::toolkit
