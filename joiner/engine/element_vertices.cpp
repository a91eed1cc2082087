#include "joiner/engine/element_vertices.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "client/operations/operations.h"
#include "format/bspline_components.h"
#include "format/element_vertices.h"
#include "format/stroke_retry.h"
#include "joiner/console_print.h"
#include "joiner/diag.h"
#include "protocol/element_requests.h"
#include "toolkit/complex/following_elements.h"
#include "toolkit/complex/type12_to_verts.h"

namespace vornel::joiner {
namespace {

// Read statuses that end a B-spline's components without a message: the
// end of the file, and no element where the next one would lie.
constexpr int kEndOfFileStatus = 1011;
constexpr int kInvalidElementStatus = 934;

// How many vertices of `stride` values fit the current element's buffer.
std::size_t vertex_room(const JoinRun& run) {
  return run.current.vertices.size() / static_cast<std::size_t>(run.dimen());
}

// Copies the first `count` vertices of `source` (as many as it and the
// current element hold) into the current element; returns the count kept.
std::int32_t take_vertices(JoinRun& run, std::span<const std::uint8_t> source, std::int32_t count) {
  const auto stride = static_cast<std::size_t>(run.dimen()) * 4;
  const std::size_t fits = std::min(source.size() / stride, vertex_room(run));
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), fits);
  std::memcpy(run.current.vertices.data(), source.data(), n * stride);
  return static_cast<std::int32_t>(n);
}

// Copies an expanded complex chain into the current element whole, growing
// the element's vertex buffer when the chain is longer than it.
std::int32_t take_chain(JoinRun& run, const toolkit::complex::Vertices& chain) {
  const auto stride = static_cast<std::size_t>(run.dimen());
  std::vector<std::int32_t>& vertices = run.current.vertices;
  if (vertices.size() < chain.size() * stride) vertices.resize(chain.size() * stride);
  for (std::size_t i = 0; i < chain.size(); ++i)
    std::copy_n(chain[i].begin(), stride, vertices.begin() + static_cast<std::ptrdiff_t>(i * stride));
  return static_cast<std::int32_t>(chain.size());
}

using StrokeBuffer = std::array<std::int32_t, protocol::kStrokeBufferBytes / 4>;

std::span<const std::uint8_t> bytes_of(const StrokeBuffer& buffer) {
  return {reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size() * 4};
}

const std::int32_t* vertex_at(const JoinRun& run, std::int32_t i) {
  return run.current.vertices.data() + static_cast<std::ptrdiff_t>(i) * run.cfg.dimen;
}

bool same_xy(const std::int32_t* a, const std::int32_t* b) { return a[0] == b[0] && a[1] == b[1]; }
bool same_point(const JoinRun& run, const std::int32_t* a, const std::int32_t* b) {
  return same_xy(a, b) && (run.cfg.dimen == 2 || a[2] == b[2]);
}

std::int32_t stroke_single(JoinRun& run, double tolerance) {
  StrokeBuffer buffer{};
  std::int32_t size = protocol::kStrokeBufferBytes;
  std::int32_t count = 0;
  stroke_element(buffer.data(), &size, &count, run.element.record.data() + 4, &tolerance, nullptr);
  return take_vertices(run, bytes_of(buffer), count);
}

// A B-spline curve: its header, then up to three components that follow it
// in the file, stroked; too many vertices or none retry at a coarser
// tolerance that serves only this curve.
std::int32_t stroke_curve(JoinRun& run) {
  const std::span<const std::uint16_t> header(run.element.record.data() + 4, ElementBuffer::kWords - 4);
  toolkit::FollowingElements following(header, run.current.position, run.dimen());
  const format::BsplineComponents components = format::read_bspline_components(following);
  const int read_status = following.failed_status();
  if (read_status != 0 && read_status != kEndOfFileStatus && read_status != kInvalidElementStatus)
    print(run.out, "\nError %d in ms_read_element @ %ld", read_status, static_cast<long>(following.failed_position()));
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
            stroke_bspline(buffer.data(), &size, &stroked, parts.data(), &part_count, &tolerance, nullptr);
        if (status != 0) print(run.out, "\nError %d in stroke_bspline", status);
        return stroked;
      },
      run.cfg.strb_tol,
      [&](std::int32_t returned) {
        if (diag)
          print(run.out,
                "\n\a\aWARNING - stroke_bspline has returned %d vertices and has likely\ntruncated the "
                "element. Increase the stroking tolerance to reduce\nthe number of vertices returned in "
                "the stroked element.\n",
                returned);
      });
  return take_vertices(run, bytes_of(buffer), count);
}

// Fills the current element from the element buffer, whatever its kind.
class CurrentVertices final : public format::VertexVisitor {
 public:
  explicit CurrentVertices(JoinRun& run) : run_(run) {}

  VertexSource source() const { return source_; }

  void stored(const format::StoredVertices& vertices) override {
    run_.current.linepts = take_vertices(run_, vertices.bytes(), static_cast<std::int32_t>(vertices.size()));
  }
  void origin(const std::optional<format::Vertex>&) override { no_vertices(); }
  void stroked(format::VertexKind kind) override {
    if (kind == format::VertexKind::curve) {
      run_.current.type_code = kStrokedCurveTypeCode;
      run_.current.linepts = stroke_single(run_, run_.cfg.strc_tol);
    } else {
      run_.current.linepts = stroke_single(run_, run_.cfg.stra_tol);
    }
    source_ = VertexSource::stroked;
  }
  void bspline_curve() override {
    run_.current.linepts = stroke_curve(run_);
    source_ = VertexSource::stroked;
  }
  void complex_chain() override {
    const std::span<const std::uint16_t> words(run_.element.record.data() + 4, ElementBuffer::kWords - 4);
    const RunConfig& cfg = run_.cfg;
    run_.current.linepts = take_chain(
        run_, toolkit::type12_vertices(words, run_.current.position, static_cast<std::int16_t>(run_.dimen()),
                                       cfg.stroke_curves, cfg.stra_tol, cfg.strb_tol, cfg.strc_tol, diag));
    source_ = VertexSource::stroked;
  }
  void no_vertices() override {
    run_.current.linepts = 0;
    source_ = VertexSource::unavailable;
  }

 private:
  // A curve stroked into a line string is written as one.
  static constexpr int kStrokedCurveTypeCode = 110;

  JoinRun& run_;
  VertexSource source_ = VertexSource::element;
};

}  // namespace

VertexSource load_element_vertices(JoinRun& run, bool start_element) {
  CurrentElement& current = run.current;
  const format::ElementView element = run.element.view();
  current.type_code = element.type();
  CurrentVertices vertices(run);
  format::visit_vertices(element, format::dimension_of(run.dimen()), run.cfg.stroke_curves, vertices);
  if (vertices.source() == VertexSource::unavailable || current.linepts < 1) return VertexSource::unavailable;
  if (start_element) {
    const std::int32_t* first = vertex_at(run, 0);
    const std::int32_t* last = vertex_at(run, current.linepts - 1);
    // Vertices taken from the record close a loop in X and Y alone.
    const bool xy_only = format::takes_stored_vertices(format::vertex_kind(element.type()), run.cfg.stroke_curves);
    current.loop = xy_only ? same_xy(first, last) : same_point(run, first, last);
  }
  return vertices.source();
}

}  // namespace vornel::joiner
