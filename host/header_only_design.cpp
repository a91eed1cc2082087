#include "host/header_only_design.h"

#include "format/design_header.h"
#include "format/element_words.h"
#include "format/vax_double.h"

#include <fstream>
#include <span>

namespace vornel::host {

namespace field = format::design_header;

std::vector<std::uint8_t> header_only_design(const HeaderValues& values) {
  std::vector<std::uint8_t> bytes(field::kElementBytes + 2, 0);
  format::put_word(bytes.data(), 0, 0x0908);
  format::put_word(bytes.data(), 2, format::kMaxWordsToFollow);
  format::set_header_dimension(std::span(bytes).first(field::kElementBytes),
                               values.three_d ? format::Dimension::three : format::Dimension::two);
  format::put_file_long(bytes.data(), field::kSubunitsPerMaster, static_cast<std::uint32_t>(values.subunits_per_master));
  format::put_file_long(bytes.data(), field::kUorsPerSubunit, static_cast<std::uint32_t>(values.uors_per_subunit));
  bytes[field::kMasterUnitName] = 'm';
  bytes[field::kSubUnitName] = 'c';
  bytes[field::kSubUnitName + 1] = 'm';
  for (std::size_t axis = 0; axis < 3; ++axis)
    format::ieee_to_vax(values.global_origin[axis],
                        std::span<std::uint8_t, 8>(bytes.data() + field::kGlobalOrigin + 8 * axis, 8));
  format::put_word(bytes.data(), field::kElementBytes, format::kEndOfDesign);
  return bytes;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace vornel::host
