#include "host/header_only_design.h"

#include "client/records/design_header.hpp"
#include "client/records/element_words.hpp"
#include "client/records/vax_double.hpp"

#include <fstream>
#include <span>

namespace vornel::host {

namespace field = client::design_header;

std::vector<std::uint8_t> header_only_design(const HeaderValues& values) {
  std::vector<std::uint8_t> bytes(field::kElementBytes + 2, 0);
  client::put_word(bytes.data(), 0, 0x0908);
  client::put_word(bytes.data(), 2, client::kMaxWordsToFollow);
  client::set_header_dimension(std::span(bytes).first(field::kElementBytes),
                               values.three_d ? client::Dimension::three : client::Dimension::two);
  client::put_file_long(bytes.data(), field::kSubunitsPerMaster, static_cast<std::uint32_t>(values.subunits_per_master));
  client::put_file_long(bytes.data(), field::kUorsPerSubunit, static_cast<std::uint32_t>(values.uors_per_subunit));
  bytes[field::kMasterUnitName] = 'm';
  bytes[field::kSubUnitName] = 'c';
  bytes[field::kSubUnitName + 1] = 'm';
  for (std::size_t axis = 0; axis < 3; ++axis)
    client::ieee_to_vax(values.global_origin[axis],
                        std::span<std::uint8_t, 8>(bytes.data() + field::kGlobalOrigin + 8 * axis, 8));
  client::put_word(bytes.data(), field::kElementBytes, client::kEndOfDesign);
  return bytes;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace vornel::host
