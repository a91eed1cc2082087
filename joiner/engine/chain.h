// The chain being built: its vertices and the attributes its first element
// fixed. The walk appends to the buffer and captures the attributes; chain
// output weeds, turns and writes the buffer, keeps its unwritten tail after a
// flush and changes the chain's symbology as it writes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "joiner/buffer_limits.h"
#include "joiner/run_config.h"
#include "toolkit/linkage/linkage_walk.h"

namespace vornel::joiner {

// Chain vertices, dimen integers each in UORs; vertindex is the index of
// the last vertex (the vertex count less one).
struct ChainBuffer {
  explicit ChainBuffer(int dimension) : dimen(dimension) {}

  int dimen;
  std::int32_t vertindex = 0;
  std::array<std::int32_t, kChainCapacity * 3> vertices{};

  std::int32_t* vertex(std::int32_t index) { return vertices.data() + index * dimen; }
  const std::int32_t* vertex(std::int32_t index) const { return vertices.data() + index * dimen; }
  const std::int32_t* last_vertex() const { return vertex(vertindex); }
  // Vertices start .. start + last: a piece of last + 1 vertices.
  std::span<const std::int32_t> piece(std::int32_t start, std::int32_t last) const {
    return {vertex(start), static_cast<std::size_t>((last + 1) * dimen)};
  }
  std::span<std::int32_t> whole() { return vertices; }

  // Swaps vertex i with vertex vertindex - i.
  void reverse() {
    for (std::int32_t a = 0, b = vertindex; a < b; ++a, --b) std::swap_ranges(vertex(a), vertex(a) + dimen, vertex(b));
  }
};

// An attribute buffer with its next free word.
struct LinkageSet {
  std::array<std::int16_t, toolkit::kAttributeBufferWords> words{};
  std::int16_t next_free = 2;

  void clear() {
    words.fill(0);
    next_free = 2;
  }
};

// The level and the style, weight, colour and class a chain is written with
// and its candidates are tested against: the options' explicit values,
// replaced by each chain's first element's where the level and symbology
// codes ask for them. Slope-break, contour and rainbow colouring change them
// as pieces are written; an explicit value changed so stays changed.
struct ChainSymbology {
  explicit ChainSymbology(const RunConfig& cfg) : level(cfg.out_level), values(cfg.sym_value) {}

  std::int16_t level;
  std::array<std::int16_t, 4> values;  // kStyle, kWeight, kColor, kClass

  std::int16_t& color() { return values[kColor]; }
  std::int16_t& weight() { return values[kWeight]; }
};

// What the first element of a chain fixes for the whole chain.
struct ChainAttributes {
  explicit ChainAttributes(const RunConfig& cfg) : symbology(cfg) {}

  std::int32_t low_z = 0;
  std::int32_t high_z = 0;
  std::uint16_t graphic_group = 0;
  std::array<std::int16_t, 2> placement{2, 0};  // placement mode, graphic group
  LinkageSet output_links;
  LinkageSet compare_links;
  std::string attribute_value;
  ChainSymbology symbology;
};

}  // namespace vornel::joiner
