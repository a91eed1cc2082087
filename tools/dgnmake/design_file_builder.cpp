/*
 * Produces the bytes of a whole design file. A zeroed header element is filled from the
 * description's dimension, units, unit names and global origin. Each top-level element's encoding
 * follows in order, then the end-of-design mark, and the result is padded with zeros to whole
 * blocks. make_design_file parses and builds in a single call.
 */
#include "tools/dgnmake/design_file_builder.h"

#include <array>
#include <span>
#include <string>

#include "format/design_header.h"
#include "format/element_position.h"
#include "format/element_words.h"
#include "tools/dgnmake/description_parser.h"
#include "tools/dgnmake/element_encoder.h"

namespace vornel::dgnmake {

namespace {

// A unit name as the header holds it: two characters, blank-padded.
std::array<char, 2> unit_name(const std::string& name) {
  // Missing characters become blanks: "M" gives 'M', ' ' and an empty name gives two blanks.
  return {name.size() > 0 ? name[0] : ' ', name.size() > 1 ? name[1] : ' '};
}

}  // namespace

std::vector<std::uint8_t> design_header_element(const DesignDescription& d) {
  constexpr std::size_t kHeaderBytes = format::design_header::kElementBytes;
  std::vector<std::uint8_t> h(kHeaderBytes, 0);
  format::DesignHeaderFields fields;
  fields.dimension = d.dimension;
  fields.subunits_per_master = d.subunits_per_master;
  fields.uors_per_subunit = d.uors_per_subunit;
  fields.master_unit_name = unit_name(d.master_name);
  fields.sub_unit_name = unit_name(d.sub_name);
  fields.global_origin = d.global_origin;
  format::write_design_header(std::span(h).first<kHeaderBytes>(), fields);
  // The attribute index of a header without linkages.
  format::put_word(h.data(), format::kAttributeIndexOffset, format::kMaxWordsToFollow - 14);
  return h;
}

std::vector<std::uint8_t> build_design_file(const DesignDescription& d) {
  std::vector<std::uint8_t> file = design_header_element(d);
  for (const ElementSpec& e : d.elements) {
    const auto bytes = encode_element(e, d.dimension);
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  file.push_back(0xFF);  // end of design
  file.push_back(0xFF);
  // The padding comes after the end mark, so the mark directly follows the last element.
  file.resize(format::whole_blocks(file.size()), 0);
  return file;
}

std::vector<std::uint8_t> make_design_file(const std::string& text) {
  return build_design_file(parse_design_description(text));
}

}  // namespace vornel::dgnmake
