#pragma once
// Reads the elements to draw from a whole design file in memory: every
// graphic element in file order, deleted ones included (marked), with its
// figure in plan. Components of complex elements and cells are drawn by
// themselves, so their headers give no figure; B-spline curves are drawn by
// their pole polygon.

#include <cstdint>
#include <span>
#include <vector>

#include "tools/render/drawn_element.h"

namespace vornel::render {

enum class ReadProblem : std::uint8_t {
  none,
  not_a_design_file,  // the first element is not a design header
  runs_past_end,      // the element at `at` is longer than the bytes left
  no_end_mark,        // the bytes end without an end-of-design mark
};

struct Design {
  std::vector<DrawnElement> elements;
  // Byte offset of the end-of-design mark (or where reading stopped): new
  // elements are written from here on.
  std::uint64_t end = 0;
  ReadProblem problem = ReadProblem::none;
};

// The elements before any problem are kept.
Design read_design(std::span<const std::uint8_t> file);

// The box around the elements not deleted, of every level: pictures of
// different levels of one file line up with each other.
Bounds live_bounds(const Design& design);

}  // namespace vornel::render
