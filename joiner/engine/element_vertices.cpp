#include "joiner/engine/element_vertices.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "client/operations/operations.h"
#include "format/bspline_components.h"
#include "format/element_vertices.h"
#include "format/stroke_retry.h"
#include "joiner/console_print.h"
#include "joiner/diag.h"
#include "joiner/exit_status.h"
#include "joiner/run/run_end.h"
#include "protocol/status.h"
#include "toolkit/complex/following_elements.h"
#include "toolkit/complex/type12_to_verts.h"

namespace vornel::joiner {
namespace {

using StrokeBuffer = std::array<std::int32_t, protocol::kStrokeBufferBytes / 4>;

std::span<const std::uint8_t> bytes_of(const StrokeBuffer& buffer) {
  return {reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size() * 4};
}

bool same_xy(const std::int32_t* a, const std::int32_t* b) { return a[0] == b[0] && a[1] == b[1]; }

// Fills the current element from the element buffer, whatever its kind.
class CurrentVertices final : public format::VertexVisitor {
 public:
  CurrentVertices(const RunContext& run, const ElementBuffer& element, CurrentElement& current)
      : run_(run), element_(element), current_(current) {}

  VertexSource source() const { return source_; }

  void stored(const format::StoredVertices& vertices) override {
    current_.linepts = take_vertices(vertices.bytes(), static_cast<std::int32_t>(vertices.size()));
  }
  void origin(const std::optional<format::Vertex>&) override { no_vertices(); }
  void stroked(format::VertexKind kind) override {
    const StrokeTolerances& tolerances = run_.setup.stroke_tolerances;
    if (kind == format::VertexKind::curve) {
      current_.type_code = kStrokedCurveTypeCode;
      current_.linepts = stroke_single(tolerances.curve);
    } else {
      current_.linepts = stroke_single(tolerances.arc);
    }
    source_ = VertexSource::stroked;
  }
  void bspline_curve() override {
    current_.linepts = stroke_curve();
    source_ = VertexSource::stroked;
  }
  void complex_chain() override {
    const StrokeTolerances& tolerances = run_.setup.stroke_tolerances;
    const std::optional<toolkit::Vertices> chain = toolkit::type12_vertices(
        run_.out, element_.word_span(), current_.position, static_cast<std::int16_t>(run_.dimen()),
        run_.cfg.stroke_curves, tolerances.arc, tolerances.bspline, tolerances.curve, diag);
    if (!chain) {
      // Reported already; the run's owner closes the design before it ends.
      run_.out.flush();
      throw RunEnd{kExitComplexComponentUnreadable};
    }
    current_.linepts = take_chain(*chain);
    source_ = VertexSource::stroked;
  }
  void no_vertices() override {
    current_.linepts = 0;
    source_ = VertexSource::unavailable;
  }

 private:
  // Copies the first `count` vertices of `source` (as many as it and the
  // current element hold) into the current element; returns the count kept.
  std::int32_t take_vertices(std::span<const std::uint8_t> source, std::int32_t count) {
    const auto stride = static_cast<std::size_t>(run_.dimen()) * 4;
    const std::size_t room = current_.vertices.size() / static_cast<std::size_t>(run_.dimen());
    const std::size_t fits = std::min(source.size() / stride, room);
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), fits);
    std::memcpy(current_.vertices.data(), source.data(), n * stride);
    return static_cast<std::int32_t>(n);
  }

  // Copies an expanded complex chain into the current element whole,
  // growing the element's vertex buffer when the chain is longer than it.
  std::int32_t take_chain(const toolkit::Vertices& chain) {
    const auto stride = static_cast<std::size_t>(run_.dimen());
    std::vector<std::int32_t>& vertices = current_.vertices;
    if (vertices.size() < chain.size() * stride) vertices.resize(chain.size() * stride);
    for (std::size_t i = 0; i < chain.size(); ++i)
      std::copy_n(chain[i].begin(), stride, vertices.begin() + static_cast<std::ptrdiff_t>(i * stride));
    return static_cast<std::int32_t>(chain.size());
  }

  // An arc, or a curve to stroke; a failed stroke yields no vertex.
  std::int32_t stroke_single(double tolerance) {
    StrokeBuffer buffer{};
    std::int32_t size = protocol::kStrokeBufferBytes;
    std::int32_t count = 0;
    if (client::stroke_element(buffer.data(), &size, &count, element_.words(), &tolerance, nullptr) != 0) return 0;
    return take_vertices(bytes_of(buffer), count);
  }

  // A B-spline curve: its header, then up to three components that follow
  // it in the file, stroked; too many vertices or none retry at a coarser
  // tolerance that serves only this curve.
  std::int32_t stroke_curve() {
    const std::span<const std::uint16_t> header = element_.word_span();
    toolkit::FollowingElements following(header, current_.position, run_.dimen());
    const format::BsplineComponents components = format::read_bspline_components(following);
    // The end of the file, or no element where the next one would lie, ends
    // the components without a message.
    const int read_status = following.failed_status();
    if (read_status != 0 && read_status != protocol::kAtEndOfFile && read_status != protocol::kInvalidElement)
      print(run_.out, "\nError %d in ms_read_element @ %ld", read_status,
            static_cast<long>(following.failed_position()));
    std::array<const std::uint16_t*, format::kMaxBsplineComponents + 1> parts{header.data()};
    std::int16_t part_count = 1;
    for (const format::ElementView& component : components)
      parts[static_cast<std::size_t>(part_count++)] = reinterpret_cast<const std::uint16_t*>(component.bytes().data());

    StrokeBuffer buffer{};
    std::int32_t size = protocol::kStrokeBufferBytes;
    const std::int32_t count = format::stroke_until_fits(
        [&](double tolerance) {
          std::int32_t stroked = 0;
          const int status =
              client::stroke_bspline(buffer.data(), &size, &stroked, parts.data(), &part_count, &tolerance, nullptr);
          if (status != 0) print(run_.out, "\nError %d in stroke_bspline", status);
          return stroked;
        },
        run_.setup.stroke_tolerances.bspline,
        [&](std::int32_t returned, double) {
          if (diag)
            print(run_.out,
                  "\n\a\aWARNING - stroke_bspline has returned %d vertices and has likely\ntruncated the "
                  "element. Increase the stroking tolerance to reduce\nthe number of vertices returned in "
                  "the stroked element.\n",
                  returned);
        });
    return take_vertices(bytes_of(buffer), count);
  }

  const RunContext& run_;
  const ElementBuffer& element_;
  CurrentElement& current_;
  VertexSource source_ = VertexSource::element;
};

static_assert(kExitComplexComponentUnreadable == toolkit::kComponentUnreadableExit);

}  // namespace

VertexSource load_element_vertices(const RunContext& run, const ElementBuffer& element, CurrentElement& current,
                                   bool start_element) {
  const format::ElementView view = element.view();
  current.type_code = view.type();
  CurrentVertices vertices(run, element, current);
  format::visit_vertices(view, format::dimension_of(run.dimen()), run.cfg.stroke_curves, vertices);
  if (vertices.source() == VertexSource::unavailable || current.linepts < 1) return VertexSource::unavailable;
  if (start_element) {
    const std::int32_t* first = current.vertices.data();
    const std::int32_t* last = first + static_cast<std::ptrdiff_t>(current.linepts - 1) * run.dimen();
    // Vertices taken from the record close a loop in X and Y alone.
    const bool xy_only = format::takes_stored_vertices(format::vertex_kind(view.type()), run.cfg.stroke_curves);
    current.loop = same_xy(first, last) && (xy_only || run.dimen() == 2 || first[2] == last[2]);
  }
  return vertices.source();
}

}  // namespace vornel::joiner
