/*
 * Chooses the chain segment a label sits on. choose_segment keeps the label's own segment when it
 * is at least kFitFactor times the label length. Otherwise search_backward and search_forward walk
 * away from that segment, each within one share of chain length, looking for a longer one, and
 * pick takes the nearer find. When neither side finds one, search_weeded copies the stretch both
 * walks covered, weeds it in two dimensions and repeats the walks on the copy, or at last takes
 * the longest segment met. Each result carries a code telling which path chose it.
 */
#include "toolkit/label/label_segment.h"

#include <algorithm>
#include <array>
#include <vector>

#include "toolkit/console/console_print.h"
#include "toolkit/geometry/distance.h"
#include "toolkit/weed/weed_data.h"

namespace vornel::toolkit {

// Measures from vertex index-1 to vertex index, so index must be at least 1.
double ChainView::segment_length(int32_t index, int16_t dimension) const {
  return distance(at(index - 1), at(index), dimension);
}

namespace {

// Angle tolerance handed to weed_chain for the two-dimensional copy; both distance tolerances are
// 0.
constexpr float kWeedAngle = 2.5f;

// Result of a search on one side of the label.
struct SideSearch {
  bool found = false;
  int32_t end_index = 0;  // the candidate segment is end_index-1 -> end_index
  double length = 0.0;    // its length
  double distance = 0.0;  // back or fwd when the search stopped
  int32_t reached = 0;    // lowest (backward) or highest (forward) vertex reached
  int32_t longest_end = -1;
  double longest = 0.0;
};

// The first segment seen is always recorded, so longest_end stays -1 only when the walk covered no
// segment.
void note_longest(SideSearch& side, double length, int32_t end_index) {
  if (side.longest_end < 0 || length > side.longest) {
    side.longest = length;
    side.longest_end = end_index;
  }
}

// Walks segments from end_index-1 toward the chain start, counting from offset (the label's
// distance into its own segment), until the running distance reaches share or a segment exceeds
// fit. Example: offset 10, share 100, fit 40, segments 30 then 50: the distance becomes 40, then
// 90, and since 50 > 40 that segment is found.
SideSearch search_backward(const ChainView& chain, int32_t end_index, double offset, double share, double fit,
                           int16_t dimension) {
  SideSearch side;
  side.distance = offset;
  side.reached = end_index - 1;
  for (int32_t m = end_index - 1; side.distance < share && m >= 1; --m) {
    const double t = chain.segment_length(m, dimension);
    side.distance += t;
    side.reached = m - 1;
    note_longest(side, t, m);
    if (t > fit) {
      side.found = true;
      side.end_index = m;
      side.length = t;
      break;
    }
  }
  return side;
}

// Starts from what is left of the own segment beyond the label (segment minus label_length) and
// walks to the last vertex at most, under the same stop rules as search_backward.
SideSearch search_forward(const ChainView& chain, int32_t end_index, double segment, double label_length, double share,
                          double fit, int16_t dimension) {
  SideSearch side;
  side.distance = segment - label_length;
  side.reached = end_index;
  for (int32_t m = end_index; side.distance < share && m < chain.count - 1; ++m) {
    const double t = chain.segment_length(m + 1, dimension);
    side.distance += t;
    side.reached = m + 1;
    note_longest(side, t, m + 1);
    if (t > fit) {
      side.found = true;
      side.end_index = m + 1;
      side.length = t;
      break;
    }
  }
  return side;
}

LabelSegment segment_of(const ChainView& chain, int32_t end_index, double length, double offset, int16_t code) {
  LabelSegment s;
  const int32_t* p0 = chain.at(end_index - 1);
  const int32_t* p1 = chain.at(end_index);
  const bool has_z = chain.stride == 3;
  s.start = {p0[0], p0[1], has_z ? p0[2] : 0};
  s.end = {p1[0], p1[1], has_z ? p1[2] : 0};
  s.length = length;
  s.offset = offset;
  s.code = code;
  return s;
}

// Picks between the two sides: the nearer candidate, the backward one on a
// tie. Codes: both-backward, both-forward, only-backward, only-forward.
bool pick(const ChainView& chain, const SideSearch& back, const SideSearch& fwd, std::array<int16_t, 4> codes,
          LabelSegment& chosen) {
  // A backward pick sits at the end of its segment (offset equal to its length), the end nearest
  // the label's first place; a forward pick sits at its start (offset 0).
  if (back.found && fwd.found) {
    chosen = back.distance <= fwd.distance ? segment_of(chain, back.end_index, back.length, back.length, codes[0])
                                           : segment_of(chain, fwd.end_index, fwd.length, 0.0, codes[1]);
    return true;
  }
  if (back.found) {
    chosen = segment_of(chain, back.end_index, back.length, back.length, codes[2]);
    return true;
  }
  if (fwd.found) {
    chosen = segment_of(chain, fwd.end_index, fwd.length, 0.0, codes[3]);
    return true;
  }
  return false;
}

// Neither side holds the label: search a weeded copy of the stretch
// first..last, where the label lies `back` from its first vertex.
LabelSegment search_weeded(std::ostream& console, const ChainView& chain, int32_t first, int32_t last, double back,
                           double label_length, double share, double fit, int16_t dimension, int16_t debug) {
  // Caps the copy at kMaxSearchVertices vertices.
  last = std::min(last, first + kMaxSearchVertices - 1);
  std::vector<int32_t> copy;
  for (int32_t i = first; i <= last; ++i) {
    copy.insert(copy.end(), chain.at(i), chain.at(i) + chain.stride);
  }
  int32_t copy_last = last - first;
  if (dimension == 2 && chain.stride == 2) {
    float angle = kWeedAngle;
    int32_t in = 0, out = 0, zinger_count = 0;
    const ZingerFlags zingers{0, 0.0, zinger_count, 1.0, {}, nullptr};
    // The copy is within the weeder's limit and fills its own array, so
    // it is always taken; a copy left whole would serve the search too.
    static_assert(kMaxSearchVertices <= kWeedMaxVertices);
    static_cast<void>(weed_chain(console, WeedChain{copy, copy_last, 2}, WeedTolerances{0.0f, 0.0f, angle},
                                 WeedCounts{in, out}, zingers, 0));
  }
  const ChainView weeded{copy, copy_last + 1, chain.stride};
  // With too few vertices the original chain's segment at max(first, 1) is used, since first may
  // be vertex 0.
  if (weeded.count < 2)
    return segment_of(chain, std::max(first, 1), chain.segment_length(std::max(first, 1), dimension), 0.0, 5);

  double walked = 0.0;
  int32_t end_index = weeded.count - 1;
  double before = 0.0;
  // Finds the copy's segment where the running length reaches back; the offset is back less the
  // length before that segment. Example: segments 30, 50, 20 and back 60 give segment 2 at offset
  // 30.
  for (int32_t q = 1; q < weeded.count; ++q) {
    before = walked;
    walked += weeded.segment_length(q, dimension);
    if (walked >= back) {
      end_index = q;
      break;
    }
  }
  const double s = weeded.segment_length(end_index, dimension);
  LabelSegment chosen = segment_of(weeded, end_index, s, back - before, 5);
  if (s >= fit) return chosen;

  const SideSearch b = search_backward(weeded, end_index, chosen.offset, share, fit, dimension);
  const SideSearch f = search_forward(weeded, end_index, s, label_length, share, fit, dimension);
  if (pick(weeded, b, f, {7, 6, 9, 8}, chosen)) return chosen;
  // No side holds the label: the longest segment met backward is taken, then the forward one if it
  // is longer still, each keeping the current offset.
  if (b.longest_end >= 0 && b.longest > chosen.length) {
    chosen = segment_of(weeded, b.longest_end, b.longest, chosen.offset, 10);
  }
  if (f.longest_end >= 0 && f.longest > chosen.length) {
    chosen = segment_of(weeded, f.longest_end, f.longest, chosen.offset, 11);
  }
  if (debug) print(console, "\n weeded search - code %d", chosen.code);
  return chosen;
}

}  // namespace

LabelSegment choose_segment(std::ostream& console, const ChainView& chain, int32_t end_index, double offset,
                            double label_length, double share, int16_t dimension, int16_t debug) {
  const double s = chain.segment_length(end_index, dimension);
  const double fit = kFitFactor * label_length;
  // Example: label_length 30 gives fit 39.99, so a segment of 45 keeps the label with code 0.
  if (!(fit > s)) return segment_of(chain, end_index, s, offset, 0);

  const SideSearch back = search_backward(chain, end_index, offset, share, fit, dimension);
  const SideSearch fwd = search_forward(chain, end_index, s, label_length, share, fit, dimension);
  if (debug) {
    print(console, "\n back search: found=%d dist=%lf  forward search: found=%d dist=%lf", back.found ? 1 : 0,
          back.distance, fwd.found ? 1 : 0, fwd.distance);
  }
  LabelSegment chosen;
  if (pick(chain, back, fwd, {2, 1, 4, 3}, chosen)) return chosen;
  // The weeded stretch runs from the lowest vertex the backward walk reached to the highest the
  // forward walk reached, and back.distance is the label's distance from that first vertex.
  return search_weeded(console, chain, back.reached, fwd.reached, back.distance, label_length, share, fit, dimension,
                       debug);
}

}  // namespace vornel::toolkit
