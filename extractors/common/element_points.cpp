/*
 * Reads the points of one element by handing a PointReader to format::visit_vertices, which calls
 * back the method that fits the element's kind. Stored vertices and origins come from the record
 * itself. Arcs and curves to stroke go to stroke_arc_or_curve, while B-spline curves and complex
 * chains go to the host through PointSources. Each callback appends to the caller's vector, and
 * any failure is kept in the reader's result_, which read_element_points returns.
 */
#include "extractors/common/element_points.h"

namespace vornel::extract {
namespace {

class PointReader final : public format::VertexVisitor {
 public:
  PointReader(std::span<const std::uint8_t> element, int dimension, const PointSources& sources,
              std::vector<format::Vertex>& out)
      : element_(element), dimension_(dimension), sources_(sources), out_(out) {}

  PointsResult result() const { return result_; }

  void stored(const format::StoredVertices& vertices) override {
    // Every counted vertex must lie in the record; a curve needs one vertex
    // besides its control points.
    const bool curve = format::vertex_kind(format::ElementView(element_).type()) == format::VertexKind::curve;
    // A curve's declared count must exceed its 2 * kCurveControlPoints control points by at least
    // one; every other stored kind needs a single vertex.
    const std::size_t least = curve ? 2 * format::kCurveControlPoints + 1 : 1;
    // An incomplete record or too small a count adds nothing to out.
    if (!vertices.complete() || vertices.declared() < least) {
      result_ = PointsResult::malformed;
      return;
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) out_.push_back(vertices[i]);
  }
  void origin(const std::optional<format::Vertex>& origin) override {
    if (origin) {
      out_.push_back(*origin);
    } else {
      result_ = PointsResult::malformed;
    }
  }
  void stroked(format::VertexKind kind) override {
    // Arcs take the arc tolerance; any other stroked kind takes the curve tolerance.
    const double tolerance = kind == format::VertexKind::arc ? sources_.tolerances.arc : sources_.tolerances.curve;
    stroke_arc_or_curve(element_, tolerance, dimension_, out_);
  }
  void bspline_curve() override { sources_.bspline(element_, out_); }
  void complex_chain() override {
    if (!expand_complex_chain(element_, sources_.position, dimension_, sources_.stroke_curves, sources_.tolerances,
                              out_))
      result_ = PointsResult::unreadable_component;
  }
  void no_vertices() override {}

 private:
  std::span<const std::uint8_t> element_;
  int dimension_;
  const PointSources& sources_;
  std::vector<format::Vertex>& out_;
  PointsResult result_ = PointsResult::ok;
};

}  // namespace

bool is_point_like(int type) { return format::vertex_kind(type) == format::VertexKind::origin; }

PointsResult read_element_points(std::span<const std::uint8_t> element, int dimension, const PointSources& sources,
                                 std::vector<format::Vertex>& out) {
  // Clearing here lets one vector serve every element of a scan.
  out.clear();
  PointReader reader(element, dimension, sources, out);
  format::visit_vertices(format::ElementView(element).record(), format::dimension_of(dimension), sources.stroke_curves,
                         reader);
  return reader.result();
}

}  // namespace vornel::extract
