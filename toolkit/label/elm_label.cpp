/*
 * Places text labels along a 2-D or 3-D vertex chain through the design host's text calls. Both
 * entry points check the dimension and pass their arguments, grouped into small structs, to
 * label_chain. label_chain spaces the labels evenly by chain length and walks the chain to find
 * each label's segment. It then lets choose_segment settle the segment, moves the label away from
 * the segment's ends, orients it and writes it with place_text. The caller's mode_pair is changed,
 * and the text's character count is written into parameters.
 */
#include "toolkit/label/elm_label.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "format/saturating.h"
#include "toolkit/console/console_print.h"
#include "toolkit/geometry/distance.h"
#include "toolkit/label/label_segment.h"
#include "toolkit/linkage/linkage_walk.h"
#include "toolkit/linkage/set_info.h"
#include "toolkit/output/library_error.h"

namespace vornel::toolkit {

namespace {

constexpr double kDegreesPerRadian = 57.2957795131;
constexpr double kQuarterTurn = 1.57079632679;

struct Justification {
  double height_factor;  // A
  double length_factor;  // B
};

// Maps justification codes 0..8 to factors: the height factor shifts the label across the line,
// and the length factor shifts it along the line in character widths; any other code gives no
// shift.
Justification justification_factors(int16_t code) {
  static constexpr std::array<Justification, 9> table{
      {{1.5, -0.5}, {1.0, -0.5}, {0.5, -0.5}, {1.5, 0.5}, {1.0, 0.5}, {0.5, 0.5}, {1.5, 0.0}, {1.0, 0.0}, {0.5, 0.0}}};
  if (code < 0 || code > 8) return {0.0, 0.0};
  return table[static_cast<size_t>(code)];
}

// What every label of one call shares.
struct LabelRun {
  std::ostream& console;
  const char* text;
  client::TextParameters* parameters;
  client::TextSymbology* symbology;
  int16_t level;
  const int16_t* mode_pair;
  const int16_t* attributes;  // the local copy, or null for no linkages
  int16_t debug;
  bool three_d;
};

using Origin = std::array<int32_t, 3>;

// Writes one label through the host: in 3-D as a rotation matrix built from the angle, in 2-D as
// the angle itself. A nonzero status is also printed as a library error.
int16_t place_text(const LabelRun& run, double angle, const Origin& at) {
  int16_t status = 0;
  if (run.three_d) {
    // A turn of `angle` about z, row-major.
    const double a = angle / kDegreesPerRadian;
    const double matrix[9] = {std::cos(a), -std::sin(a), 0.0, std::sin(a), std::cos(a), 0.0, 0.0, 0.0, 1.0};
    client::txdfp3(run.mode_pair, &run.level, run.parameters, run.symbology, at.data(), &status, run.text,
                   run.attributes, matrix);
  } else {
    client::txdfpi_ex(run.mode_pair, &angle, &run.level, run.parameters, run.symbology, at.data(), &status, run.text,
                      run.attributes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  if (status != 0) print_library_error(run.console, status);
  return status;
}

// The elevation of a label on its segment: the segment's own, at the
// label's share of its length, so that the text sits on the line.
int32_t elevation_on(const LabelSegment& segment, double offset) {
  if (segment.start[2] == segment.end[2] || !(segment.length > 0.0)) return segment.start[2];
  // Clamping keeps the elevation between the two ends; e.g. offset 30 on a segment 20 long from z
  // 100 to 200 gives 200.
  const double t = std::clamp(offset / segment.length, 0.0, 1.0);
  return segment.start[2] + format::truncate_to_int32(t * (static_cast<double>(segment.end[2]) - segment.start[2]));
}

// Moves the label along its segment so that it stays on it, away from the
// segment's ends where the segment allows.
double offset_on_segment(std::ostream& console, double segment, double offset, double label_length, int16_t debug,
                         const client::TextSymbology* symbology) {
  // A segment shorter than three label lengths gets its label centred; e.g. a label 10 long on a
  // segment 25 long goes to 12.5.
  if (3.0 * label_length > segment) {
    if (debug) print(console, "\nSPLIT - specs->color=%d", symbology->symbology.color);
    return segment / 2.0;
  }
  // Otherwise the label keeps 1.5 label lengths clear of each end: too near the start moves it
  // forward, too near the end moves it back.
  if (1.5 * label_length > offset) {
    if (debug) print(console, "\nIN ONE LABEL - specs->color=%d", symbology->symbology.color);
    return 1.5 * label_length;
  }
  if (segment - offset < 1.5 * label_length) {
    if (debug) print(console, "\nBACK ONE LABEL - specs->color=%d", symbology->symbology.color);
    return segment - 1.5 * label_length;
  }
  return offset;
}

struct Placement {
  double angle;
  Origin origin;
};

// How the labels are turned and moved off the line.
struct LabelPose {
  double angle_offset;
  std::span<const int32_t, 2> origin_offset;
  double flip_tolerance;
  int16_t element_type;  // 17 or negative: point labels at the point itself
};

// The size of one label's text and its justification.
struct TextSize {
  Justification just;
  double characters;
  double width;
  double height;
};

// Angle and origin of a label on `segment`: turned to the segment, never
// upside down, pushed off the line by the justification.
Placement orient(std::ostream& console, const LabelSegment& segment, double offset, const LabelPose& pose,
                 const TextSize& size, int16_t debug) {
  const double angle_offset = pose.angle_offset;
  const double flip_tolerance = pose.flip_tolerance;
  const std::span<const int32_t, 2> origin_offset = pose.origin_offset;
  const Justification just = size.just;
  const double characters = size.characters;
  const double width = size.width;
  const double height = size.height;
  const double dx = static_cast<double>(segment.end[0]) - segment.start[0];
  const double dy = static_cast<double>(segment.end[1]) - segment.start[1];
  // This is the segment's angle in degrees from atan2; a vertical segment counts as 90 whichever
  // way it runs. Only a positive angle_offset is added.
  double r = dx == 0.0 ? 90.0 : std::atan2(dy, dx) * kDegreesPerRadian;
  if (angle_offset > 0.0) r += angle_offset;
  // Text pointing left is turned half a turn so it does not read upside down; e.g. -135 becomes
  // 45, and 150 becomes 330.
  if (r > 90.0 || r < -90.0) r += 180.0;
  double side = just.height_factor;
  // An angle just past 90 or 270, by less than flip_tolerance, is turned half a turn more, and the
  // cross shift is negated to the other side of the line.
  if (flip_tolerance != 0.0 && ((r > 270.0 && 270.0 + flip_tolerance > r) || (r > 90.0 && 90.0 + flip_tolerance > r))) {
    side = -side;
    r += 180.0;
  }
  if (r > 360.0) r -= 360.0;
  const double theta = std::atan2(dy, dx);
  // For a segment pointing left (|theta| over a quarter turn) the normal is theta minus a quarter
  // turn, otherwise theta plus one, matching the half turn given to left-pointing text.
  const double across = std::fabs(theta) > kQuarterTurn ? theta - kQuarterTurn : theta + kQuarterTurn;
  const double sense = dx >= 0.0 ? 1.0 : -1.0;
  // The shift along the line follows the segment's x direction; e.g. 4 characters of width 10 with
  // length factor 0.5 on a rightward segment add 20.
  const double along = offset + sense * characters * just.length_factor * width;
  Placement p;
  p.angle = r;
  p.origin[0] = segment.start[0] + origin_offset[0] + format::truncate_to_int32(std::cos(theta) * along) +
                format::truncate_to_int32(std::cos(across) * height * side);
  p.origin[1] = segment.start[1] + origin_offset[1] + format::truncate_to_int32(std::sin(theta) * along) +
                format::truncate_to_int32(std::sin(across) * height * side);
  p.origin[2] = elevation_on(segment, offset);
  if (debug) print(console, "\n dx = %lf\n dy = %lf\n rotation = %f", dx, dy, r);
  return p;
}

// The chain labelled: vertices[0 .. count-1].
struct LabelChain {
  std::span<const int32_t> vertices;
  int16_t count;
};

// The labels' text and how it is drawn; its character count is set here.
struct LabelText {
  const char* text;
  client::TextParameters* parameters;
  client::TextSymbology* symbology;
};

// Where along the chain the labels go: none on a chain shorter than
// min_length, one per interval of its length (0: one).
struct LabelSpacing {
  int32_t min_length;
  int32_t interval;
};

// Where each label is placed and with which linkages.
struct LabelTarget {
  int16_t level;
  std::span<int16_t, 2> mode_pair;  // changed here, see elm_label
  int32_t label_type;
  std::span<const int16_t> attributes;
};

// Returns the number of labels computed, including any skipped as duplicates, or 0 when the last
// text written failed. It returns 1 for a chain shorter than min_length or a placed point label,
// and 0 on empty input or no labels.
int16_t label_chain(std::ostream& console, const LabelChain& labelled, const LabelText& label,
                    const LabelSpacing& spacing, const LabelTarget& target, const LabelPose& pose, int16_t debug,
                    bool three_d) {
  const char* text = label.text;
  const std::span<const int32_t> vertices = labelled.vertices;
  client::TextParameters* parameters = label.parameters;
  client::TextSymbology* symbology = label.symbology;
  const std::span<const int32_t, 2> origin_offset = pose.origin_offset;
  const double angle_offset = pose.angle_offset;
  const int16_t stride = three_d ? 3 : 2;
  // Never read beyond the caller's array, whatever the count says.
  const int32_t vertex_count =
      std::min<int32_t>(labelled.count, static_cast<int32_t>(vertices.size() / static_cast<size_t>(stride)));
  if (vertex_count < 1 || text == nullptr || parameters == nullptr || symbology == nullptr) return 0;

  // The linkages are copied to a local buffer, cut to its size, so set_info changes only the copy
  // and not the caller's words.
  std::array<int16_t, kAttributeBufferWords> linkages{};
  std::copy_n(target.attributes.begin(), std::min(target.attributes.size(), linkages.size()), linkages.begin());
  if (target.label_type == kLabelInfoLinkages) {
    int16_t ignored = 0;
    set_info(linkages, &ignored);
  }
  const std::span<int16_t, 2> mode_pair = target.mode_pair;
  // In 3-D the mode pair is always (2, 0). In 2-D the first mode becomes 2 only when the second is
  // 0. The caller sees both changes.
  if (three_d) {
    mode_pair[0] = 2;
    mode_pair[1] = 0;
  } else if (mode_pair[1] == 0) {
    mode_pair[0] = 2;
  }

  const auto n = static_cast<int16_t>(std::min<size_t>(std::strlen(text), std::numeric_limits<int16_t>::max()));
  parameters->character_count = n;
  const double height = parameters->width;  // first size value
  const double width = parameters->height;  // second size value
  // E.g. 5 characters at a second size value of 12 give a label 60 long.
  const double label_length = n * width;
  Justification just = justification_factors(parameters->justification);
  // Linkages reach the host only when the caller gave some and label_type does not ask for none.
  const LabelRun run{console,
                     text,
                     parameters,
                     symbology,
                     target.level,
                     mode_pair.data(),
                     target.attributes.empty() || target.label_type == kLabelNoLinkages ? nullptr : linkages.data(),
                     debug,
                     three_d};
  const ChainView chain{vertices, vertex_count, stride};

  const bool one_point =
      vertex_count == 1 || (!three_d && vertex_count == 2 && vertices[0] == vertices[2] && vertices[1] == vertices[3]);
  if (one_point) {
    Origin at{vertices[0], vertices[1], three_d ? vertices[2] : 0};
    double angle = angle_offset;
    // Point labels of element type 17 or a negative type sit at the point with the angle offset.
    // All others are shifted by the justification, with half a character width more along, and in
    // 2-D are drawn at angle 0.
    if (three_d || (pose.element_type != 17 && pose.element_type >= 0)) {
      just.length_factor += 0.5;
      // E.g. justification 4 (factors 1.0, 0.5) becomes 1.0 along, so 5 characters of width 10
      // move x by 50 and height 8 moves y by 8.
      at[0] += origin_offset[0] + format::truncate_to_int32(n * just.length_factor * width);
      at[1] += origin_offset[1] + format::truncate_to_int32(height * just.height_factor);
      if (!three_d) angle = 0.0;
    }
    const int16_t status = place_text(run, angle, at);
    if (debug)
      print(console,
            three_d ? "\nBack from txdfpi(point) with status = %d" : "\nBack from txdfpi_ex(point) with status = %d",
            status);
    return status == 0 ? 1 : 0;
  }

  // The 3-D routine spaces its labels by the chain's length in plan.
  const double total = three_d ? tot_Hdistance(vertex_count, vertices, 3) : tot_distance(vertex_count, vertices, 2);
  if (debug) print(console, "\n tot_distance=%lf", total);
  if (spacing.min_length > total) return 1;
  // One label per interval plus one, truncated; e.g. a total of 250 with interval 100 gives 3
  // labels.
  const int32_t labels = spacing.interval == 0 ? 1 : format::truncate_to_int32(total / spacing.interval + 1);
  if (debug) print(console, "\n num_lab=%d", labels);
  if (labels < 1) return 0;
  // Each label sits in the middle of its equal share: location starts at minus half a share and
  // grows by a share, so 3 labels on 300 sit at 50, 150 and 250.
  const double share = total / labels;
  double location = -share / 2.0;

  int32_t reached = 0;
  double walked = 0.0, walked_before = 0.0;
  std::optional<Origin> previous_origin;
  int16_t last_status = 0;
  for (int32_t i = 0; i < labels; ++i) {
    location += share;
    // The label's segment ends at the first vertex where the walked length
    // reaches the location: at vertex 1 at least, at the last vertex at
    // most, so the segment always lies inside the chain.
    int32_t j = reached;
    // The walk resumes at the last vertex reached, so the chain is walked once for all labels;
    // walked_before holds the length up to the start of segment j.
    for (;; ++j) {
      if (j > reached) {
        walked_before = walked;
        walked += chain.segment_length(j, stride);
        reached = j;
      }
      if ((walked >= location && j >= 1) || j >= vertex_count - 1) break;
    }
    if (j < 1) j = 1;
    const double offset = location - walked_before;
    if (debug) print(console, "\n label %d at %lf - segment %d, offset %lf", i, location, j, offset);

    // choose_segment returns the segment actually used, with its length, offset and a code; in
    // debug mode that code becomes the symbology colour for this and all later labels.
    LabelSegment segment = choose_segment(console, chain, j, offset, label_length, share, stride, debug);
    if (debug) symbology->symbology.color = segment.code;
    const double u = offset_on_segment(console, segment.length, segment.offset, label_length, debug, symbology);
    const Placement at =
        orient(console, segment, u, pose, TextSize{just, static_cast<double>(n), width, height}, debug);
    // Only consecutive labels with the same origin are merged, and a skipped label still counts in
    // the returned number.
    if (previous_origin && *previous_origin == at.origin) {
      if (debug)
        print(console, "\nDuplicate label avoided at %ld,%ld", static_cast<long>(at.origin[0]),
              static_cast<long>(at.origin[1]));
      continue;
    }
    previous_origin = at.origin;
    last_status = place_text(run, at.angle, at.origin);
  }
  return last_status == 0 ? static_cast<int16_t>(std::min<int32_t>(labels, std::numeric_limits<int16_t>::max())) : 0;
}

}  // namespace

// The 2-D entry rejects any other dimension with a message and returns 0; origin_offset and
// mode_pair must each point at two values.
int16_t elm_label(std::ostream& console, const char* text, std::span<const int32_t> vertices, int16_t count,
                  int16_t dimension, int32_t min_length, int32_t interval, client::TextParameters* parameters,
                  client::TextSymbology* symbology, int16_t level, int16_t* mode_pair, int32_t label_type,
                  double angle_offset, const int32_t* origin_offset, std::span<const int16_t> attributes, int16_t debug,
                  double flip_tolerance, int16_t element_type) {
  if (dimension != 2) {
    print(console, "\nNo Label placed - 2D option in 3D file");
    return 0;
  }
  return label_chain(console, {vertices, count}, {text, parameters, symbology}, {min_length, interval},
                     {level, std::span<int16_t, 2>(mode_pair, 2), label_type, attributes},
                     {angle_offset, std::span<const int32_t, 2>(origin_offset, 2), flip_tolerance, element_type}, debug,
                     false);
}

// The 3-D entry needs dimension 3 and passes element type 0, so a one-point chain is always
// shifted by the justification.
int16_t elm_label3d(std::ostream& console, const char* text, std::span<const int32_t> vertices, int16_t count,
                    int16_t dimension, int32_t min_length, int32_t interval, client::TextParameters* parameters,
                    client::TextSymbology* symbology, int16_t level, int16_t* mode_pair, int32_t label_type,
                    double angle_offset, const int32_t* origin_offset, std::span<const int16_t> attributes,
                    int16_t debug, double flip_tolerance) {
  if (dimension != 3) {
    print(console, "\nNo Label placed - used 3D label routine with a 2D file");
    return 0;
  }
  return label_chain(console, {vertices, count}, {text, parameters, symbology}, {min_length, interval},
                     {level, std::span<int16_t, 2>(mode_pair, 2), label_type, attributes},
                     {angle_offset, std::span<const int32_t, 2>(origin_offset, 2), flip_tolerance, 0}, debug, true);
}

}  // namespace vornel::toolkit
