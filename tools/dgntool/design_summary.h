#pragma once
// What a design file holds, counted in one reading: its units, the range of
// its drawing, its elements by type and by level, deleted elements, complex
// chains and shapes, and database linkages. dgntool info writes it out.
//
// Counts are of elements not deleted; deleted ones are counted apart, in
// total and by type and level. The range and the level counts take only
// elements that draw: the design header, digitizer setup, level symbology,
// group data and application elements hold settings, sit on no drawing level
// and store no range of the drawing.

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "format/design_header.h"
#include "format/element_header.h"
#include "format/uor_box.h"

namespace vornel::dgntool {

struct ElementCount {
  std::int64_t elements = 0;  // not deleted
  std::int64_t deleted = 0;
};

struct ComplexCount {
  std::int64_t headers = 0;     // not deleted
  std::int64_t components = 0;  // as those headers store their counts
};

struct DesignSummary {
  format::Dimension dimension = format::Dimension::two;
  std::optional<format::DesignHeaderFields> units;  // none without a control block
  format::UorBox range;                             // stored ranges of the elements that draw
  ElementCount total;
  std::map<int, ElementCount> types;
  std::map<int, ElementCount> levels;
  std::map<int, ComplexCount> complex;   // by header type: complex chain, complex shape
  std::int64_t linked = 0;               // elements with one or more database linkages
  std::map<int, std::int64_t> entities;  // elements linked to each entity number
};

struct SummaryReading {
  int status = 0;                        // a status of design_reading.h
  std::optional<DesignSummary> summary;  // of the elements before any damage; none if not a design file
};

// Reads `file` (named `name` in messages) as dump does, telling problems on
// `errors` in the same words.
SummaryReading summarize_design_file(std::span<const std::uint8_t> file, const std::string& name, std::ostream& errors);

}  // namespace vornel::dgntool
