/*
 * Builds a design file from a text description with the dgnmake parser and builder, writes it into
 * its own temporary directory and records where each top-level element starts. It recomputes those
 * positions by re-encoding each element after the header element. Tests may change bytes() and
 * then call write() to put the changed copy on disk. The free functions convert between byte
 * offsets and the reader's block-and-word positions. The directory is removed when the fixture is
 * destroyed.
 */
#pragma once
// Test fixtures: design files built from text descriptions in a private
// temporary directory, with the byte positions of their top-level elements.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/reader/design_reader.h"
#include "format/design_header.h"
#include "format/element_position.h"
#include "tools/dgnmake/description_parser.h"
#include "tools/dgnmake/design_file_builder.h"
#include "tools/dgnmake/element_encoder.h"

namespace vornel::client::testing {

// A byte position as the reader takes and reports it: block and word.
inline ScanPosition scan_position(std::uint32_t offset) {
  // The conversion goes through ElementPosition so that the tests and the reader split an offset
  // into block and word the same way.
  const format::ElementPosition at{offset};
  return {static_cast<std::uint32_t>(at.block()), static_cast<std::uint32_t>(at.word())};
}
inline std::uint32_t offset_of(const ScanPosition& p) {
  return static_cast<std::uint32_t>(format::ElementPosition::from_block_word(p.block, p.word).offset);
}

class DesignFixture {
 public:
  explicit DesignFixture(const std::string& description, const std::string& name = "fixture.dgn") {
    // The process id and this counter together give each fixture its own directory, so several
    // fixtures can live at once, for example in OpenStatuses.
    static int serial = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("vornel_reader_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / name).string();
    const dgnmake::DesignDescription d = dgnmake::parse_design_description(description);
    bytes_ = dgnmake::build_design_file(d);
    // Elements start right after the header element, and each one's encoded size moves the running
    // offset on to the next, which ends at the end-of-design position.
    std::uint32_t at = format::design_header::kElementBytes;
    for (const auto& e : d.elements) {
      offsets_.push_back(at);
      // Components are encoded inside their top-level element, so a cell's size includes its
      // components and offsets_ holds one entry per top-level element only.
      at += static_cast<std::uint32_t>(dgnmake::encode_element(e, d.dimension).size());
    }
    end_ = at;
    write();
  }
  ~DesignFixture() { std::filesystem::remove_all(dir_); }
  // Copying is deleted because two copies would each remove the same directory in their
  // destructors.
  DesignFixture(const DesignFixture&) = delete;
  DesignFixture& operator=(const DesignFixture&) = delete;

  void write() const {
    // trunc rewrites the whole file, so a shortened bytes_ also shortens the file on disk.
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  }
  const std::string& path() const { return path_; }
  const std::filesystem::path& dir() const { return dir_; }
  // A mutable view: edits reach the disk only after write().
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  // Byte position of top-level element i, and of the end-of-design mark.
  std::uint32_t offset(std::size_t i) const { return offsets_.at(i); }
  std::uint32_t end_offset() const { return end_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint32_t> offsets_;
  std::uint32_t end_ = 0;
};

}  // namespace vornel::client::testing
