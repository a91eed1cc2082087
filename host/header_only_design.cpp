/*
 * Builds the bytes of a design file that holds nothing but a header element followed by the
 * end-of-design word, and writes such bytes to a path. The header's dimension, units and global
 * origin come from `HeaderValues`; the unit names are fixed.
 */
#include "host/header_only_design.h"

#include "format/design_header.h"
#include "format/element_words.h"

#include <fstream>
#include <span>

namespace vornel::host {

std::vector<std::uint8_t> header_only_design(const HeaderValues& values) {
  constexpr std::size_t kHeaderBytes = format::design_header::kElementBytes;
  // Two bytes past the header hold the end-of-design word; zero-filling leaves every header field
  // that `fields` does not set at zero.
  std::vector<std::uint8_t> bytes(kHeaderBytes + 2, 0);
  format::DesignHeaderFields fields;
  fields.dimension = values.three_d ? format::Dimension::three : format::Dimension::two;
  fields.subunits_per_master = values.subunits_per_master;
  fields.uors_per_subunit = values.uors_per_subunit;
  fields.master_unit_name = {'m', '\0'};
  fields.sub_unit_name = {'c', 'm'};
  fields.global_origin = values.global_origin;
  format::write_design_header(std::span(bytes).first<kHeaderBytes>(), fields);
  format::put_word(bytes.data(), kHeaderBytes, format::kEndOfDesign);
  return bytes;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing returns the stream, whose state also records a failed open or write, so any of those
  // gives false.
  return static_cast<bool>(out.flush());
}

}  // namespace vornel::host
