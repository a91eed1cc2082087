/*
 * Turns one element's vertices into formatted point records and writes them through OutputFile,
 * counting every line put out. choose_variant fixes the record kind for the run. write_element
 * then writes the first and last point (only the first for a point-like element) and, on request,
 * the points between them. Formatting is left to pointlist::format_point_record; put only buffers
 * the line and counts it.
 */
#include "extractors/common/point_output.h"

#include <array>

namespace vornel::extract {
namespace {

using pointlist::PointFlag;
using pointlist::PointRecord;
using pointlist::RecordKind;
using pointlist::RecordLayout;

// Copies the coordinates and the element's position, flag, weight and node link into one record;
// fields the layout does not print are filled all the same.
PointRecord record_at(const format::Vertex& v, std::int32_t position, PointFlag flag, const ElementRecords& element) {
  PointRecord r;
  r.y = v.y;
  r.x = v.x;
  r.z = v.z;
  r.position = position;
  r.flag = flag;
  r.weight = element.weight;
  r.node_link = element.node_link;
  return r;
}

}  // namespace

// The order of the tests sets the priority: weighted wins over flagged, and flagged over node
// link. With none of them set, the kind stays the struct's default.
OutputVariant choose_variant(int dimension, bool weighted, bool flagged, bool node_link) {
  OutputVariant v;
  v.dimension = dimension;
  if (weighted) {
    v.kind = RecordKind::weighted;
  } else if (flagged) {
    v.kind = RecordKind::flagged;
  } else if (node_link) {
    v.kind = RecordKind::node_link;
  }
  return v;
}

PointOutput::PointOutput(const std::string& path, OutputVariant variant) : variant_(variant), file_(path) {}

void PointOutput::put(const RecordLayout& layout, const PointRecord& record) {
  // The line is formatted into a stack buffer of the largest record length; format_point_record
  // returns how many characters it used.
  std::array<char, pointlist::kMaxRecordLength> line{};
  const std::size_t length = pointlist::format_point_record(layout, record, line);
  file_.write(std::string_view(line.data(), length));
  ++count_;
}

int PointOutput::write_element(std::span<const format::Vertex> points, const ElementRecords& element) {
  // An element without points writes nothing and counts 0.
  if (points.empty()) return 0;
  const std::int64_t before = count_;
  const RecordLayout layout{variant_.dimension, variant_.kind};
  const format::Vertex& first = points.front();
  const format::Vertex& last = points.back();

  // In coordinates-only output every element gives exactly two lines, both with position 0 and the
  // single flag; a point-like element repeats its first point.
  if (variant_.kind == RecordKind::coordinates_only) {
    put(layout, record_at(first, 0, PointFlag::single, element));
    put(layout, record_at(element.point_like ? first : last, 0, PointFlag::single, element));
    return static_cast<int>(count_ - before);
  }

  // A point-like element gets one record flagged single, and any other element gets a first and a
  // last record. A 5-vertex line string with interior set gives first, last and then 3 interior
  // records.
  put(layout, record_at(first, element.position, element.point_like ? PointFlag::single : PointFlag::first, element));
  if (!element.point_like) put(layout, record_at(last, element.position, PointFlag::last, element));

  if (element.interior && points.size() > 2) {
    // Interior vertices can be matched but never edited, and never carry a
    // node link: the node-link variant writes them plain.
    RecordLayout inner = layout;
    if (inner.kind == RecordKind::node_link) inner.kind = RecordKind::plain;
    // Indices run from 1 to size−2, skipping the two end points already written.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
      put(inner, record_at(points[i], pointlist::kUneditablePosition, PointFlag::interior, element));
    }
  }
  // The count is taken from the running total, so it also matches the coordinates-only path.
  return static_cast<int>(count_ - before);
}

void PointOutput::close() { file_.close(); }

}  // namespace vornel::extract
