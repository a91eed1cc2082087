#pragma once
// How dump and info read a design file held whole in memory: the check that
// it is one, its dimension, its elements in file order in memory form, and
// one verdict on how the elements ended, told on the error stream in the
// same words by both commands.

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "format/design_header.h"
#include "format/element_header.h"
#include "tools/dgntool/dump_line.h"

namespace vornel::dgntool {

// Exit statuses of a reading.
inline constexpr int kReadOk = 0;
inline constexpr int kNotDesignFile = 2;
inline constexpr int kBadElement = 3;

// One element as the reading hands it over.
struct ElementRecord {
  std::uint64_t position = 0;            // byte offset in the file
  std::span<const std::uint8_t> file;    // the record in file form
  std::span<const std::uint8_t> memory;  // the conversion's buffer, memory form
  std::size_t available = 0;             // bytes of `memory` the conversion wrote
};

// Types that other writers put after the header and that carry no display
// header: no range, graphic group, symbology or linkages to read. (The
// design header, type 9, has one.)
constexpr bool carries_no_display_header(int type) {
  return type == format::element::digitizer_setup || type == format::element::level_symbology;
}

// Reads `file` (named `name` in messages): hands its dimension to `start`,
// then every element before the end-of-design mark to `visit`. A file that
// is not a design file, an element that runs past the end and a missing end
// mark are one line each on `errors`, after the elements before them were
// visited. Returns one of the statuses above.
[[nodiscard]] int read_design_file(std::span<const std::uint8_t> file, const std::string& name, std::ostream& errors,
                                   const std::function<void(format::Dimension)>& start,
                                   const std::function<void(const ElementRecord&)>& visit);

// The fields of the header's control block; none when the file begins with
// group data or ends before the control block does.
std::optional<format::DesignHeaderFields> control_block(std::span<const std::uint8_t> file);

// The facts of the design header: its dimension and, when there is a control
// block, the units and the global origin. Keys: dimension,
// subunits_per_master, uors_per_subunit, master, sub, origin.
DumpLine design_header_fields(format::Dimension dimension, const std::optional<format::DesignHeaderFields>& header);

}  // namespace vornel::dgntool
