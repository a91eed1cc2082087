#include "tools/dgnmake/design_file_builder.hpp"

#include <span>

#include "format/design_header.h"
#include "format/element_position.h"
#include "format/element_words.h"
#include "format/vax_double.h"
#include "tools/dgnmake/description_parser.hpp"
#include "tools/dgnmake/element_encoder.hpp"

namespace vornel::dgnmake {

namespace field = format::design_header;

std::vector<std::uint8_t> design_header_element(const DesignDescription& d) {
  std::vector<std::uint8_t> h(field::kElementBytes, 0);
  auto* p = h.data();
  format::put_word(p, 0, 0x0908);
  format::put_word(p, 2, format::kMaxWordsToFollow);
  format::set_header_dimension(h, d.dimension);
  format::put_word(p, 30, format::kMaxWordsToFollow - 14);  // no linkages
  format::put_file_long(p, field::kSubunitsPerMaster, static_cast<std::uint32_t>(d.subunits_per_master));
  format::put_file_long(p, field::kUorsPerSubunit, static_cast<std::uint32_t>(d.uors_per_subunit));
  for (std::size_t i = 0; i < 2; ++i) {
    p[field::kMasterUnitName + i] = static_cast<std::uint8_t>(i < d.master_name.size() ? d.master_name[i] : ' ');
    p[field::kSubUnitName + i] = static_cast<std::uint8_t>(i < d.sub_name.size() ? d.sub_name[i] : ' ');
  }
  for (std::size_t axis = 0; axis < 3; ++axis) {
    format::ieee_to_vax(d.global_origin[axis],
                        std::span<std::uint8_t, 8>(p + field::kGlobalOrigin + 8 * axis, 8));
  }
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
  file.resize(format::whole_blocks(file.size()), 0);
  return file;
}

std::vector<std::uint8_t> make_design_file(const std::string& text) {
  return build_design_file(parse_design_description(text));
}

}  // namespace vornel::dgnmake
