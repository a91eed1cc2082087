/*
 * Reads a design file held whole in memory. It checks the first word, reports the dimension, then
 * walks the records, converting each to memory form for the visitor. How the walk ended becomes
 * one exit status and at most one message line. The file also reads the header's optional control
 * block and renders it, with the dimension, as a DumpLine.
 */
#include "tools/dgntool/design_reading.h"

#include <algorithm>
#include <array>
#include <vector>

#include "format/convert_element.h"
#include "format/element_words.h"
#include "format/record_walk.h"

namespace vornel::dgntool {

int read_design_file(std::span<const std::uint8_t> file, const std::string& name, std::ostream& errors,
                     const std::function<void(format::Dimension)>& start,
                     const std::function<void(const ElementRecord&)>& visit) {
  // A file under two bytes gets 0 here, so the check below rejects it without reading past the
  // end.
  const std::uint16_t first = file.size() >= 2 ? format::get_word(file.data(), 0) : 0;
  if (file.size() < 4 || !format::is_design_file_start(first)) {
    errors << "dgntool: " << name << ": not a design file\n";
    return kNotDesignFile;
  }
  const format::Dimension dimension = format::header_dimension(file);
  // start runs before any visit, so callers can set up state, such as the dimension, that their
  // visits depend on.
  start(dimension);
  // Larger than any memory-form record the conversion writes (768 words).
  std::array<std::uint8_t, 1600> memory{};
  const format::WalkResult walk = format::walk_records(file, [&](const format::FileRecord& record) {
    const std::size_t memory_size = format::file_to_memory(record.bytes, memory, dimension);
    // The size handed over is capped at the buffer's size, so a visitor never reads past the
    // buffer.
    visit({record.position, record.bytes, memory, std::min(memory_size, memory.size())});
  });
  switch (walk.end) {
    case format::WalkEnd::end_mark:
      // Reading ends here as every reader does; say so when the mark hides
      // data (a damaged first word, or a design cut short by its writer).
      if (!format::only_fill_after_end_mark(file.subspan(walk.at + 2))) {
        errors << "dgntool: " << name << ": warning: data after the end-of-design mark at " << walk.at << '\n';
      }
      // Data after the mark is only a warning, and the status stays kReadOk.
      return kReadOk;
    case format::WalkEnd::runs_past_end:
      errors << "dgntool: " << name << ": element at " << walk.at << " runs past the end of the file\n";
      return kBadElement;
    case format::WalkEnd::no_end_mark:
      break;
  }
  // Only the no_end_mark case reaches this point, because the other cases return.
  errors << "dgntool: " << name << ": no end-of-design mark\n";
  return kBadElement;
}

std::optional<format::DesignHeaderFields> control_block(std::span<const std::uint8_t> file) {
  // Gives none unless the file is long enough to hold the control block and its first element is a
  // design header.
  if (file.size() < format::design_header::kControlBlockEnd ||
      format::element_type(format::get_word(file.data(), 0)) != format::element::design_header) {
    return std::nullopt;
  }
  return format::read_design_header(file);
}

DumpLine design_header_fields(format::Dimension dimension, const std::optional<format::DesignHeaderFields>& header) {
  DumpLine line;
  line.integer("dimension", dimension == format::Dimension::three ? 3 : 2);
  if (header) {
    line.integer("subunits_per_master", header->subunits_per_master);
    line.integer("uors_per_subunit", header->uors_per_subunit);
    // Each unit name is copied as its two stored bytes, whatever they are.
    line.string("master", std::string(header->master_unit_name.data(), 2));
    line.string("sub", std::string(header->sub_unit_name.data(), 2));
    line.numbers("origin", std::vector<double>(header->global_origin.begin(), header->global_origin.end()));
  }
  return line;
}

}  // namespace vornel::dgntool
