/*
 * Reads elements one at a time from a design file for the host, with one shared reader state
 * behind every entry point. dfrset builds up selection criteria and, given a path, opens and
 * checks the file; whenever a file is open it rewinds the read position to the selection's start.
 * reqele then either scans forward, skipping deleted and unselected records, or, once search turns
 * direct mode on, reads whatever record sits at the position. Either way the element is converted
 * to memory form behind a position record in the output area and unpacked into the caller's
 * outputs.
 */
#include "client/reader/design_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <string>

#include "client/reader/flush_hook.h"
#include "client/reader/read_only_file.h"
#include "client/reader/scan_window.h"
#include "client/reader/selection_record.h"
#include "format/convert_element.h"
#include "format/design_header.h"
#include "format/element_header.h"
#include "format/element_position.h"
#include "format/element_view.h"
#include "format/element_words.h"
#include "format/record_damage.h"
#include "format/scan_format.h"

namespace vornel::client {
namespace {

// The 4-word position record leaves 772 words for the converted element.
constexpr std::size_t kOutputAreaWords = 776;
constexpr std::size_t kPositionRecordBytes = 8;
// A direct read takes at most this many bytes, whatever the record's own size.
constexpr std::size_t kDirectReadBytes = 1600;
// Scan accepts words-to-follow only in 16..780; direct reads check only the lower bound.
constexpr std::uint16_t kMinScanWordsToFollow = 16;
constexpr std::uint16_t kMaxScanWordsToFollow = 780;
// A design file's first bytes: at least this many, and as far as the
// control block's dimension byte when the file has them.
constexpr std::size_t kMinHeadBytes = 128;
constexpr std::size_t kHeadBytes = format::design_header::kDimensionFlags + 1;

// Reached only through state(), so every caller moves the same position and selection.
struct ReaderState {
  ReadOnlyFile file;
  format::Dimension dimension = format::Dimension::two;
  SelectionRecord selection;
  bool direct = false;
  std::uint64_t position = 0;  // where the next scan or direct read starts
  // With complex handling: what happens to the components that follow the
  // last complex header the scan met.
  enum class Components { tested, delivered, skipped } components = Components::tested;
  // Invalidated on open, on reset and whenever the flush hook reports a flush.
  ScanWindow window;
  // The delivered record: position record, then the memory-form element.
  std::array<std::uint8_t, kOutputAreaWords * 2> output{};
  // Zeroed before each direct read, so bytes past the end of the file read as zero.
  std::array<std::uint8_t, kDirectReadBytes> direct_bytes{};
  // What the last reqele that found no readable element met.
  std::string failure;
};

ReaderState& state() {
  static ReaderState reader;
  return reader;
}

std::int16_t store(std::int16_t* status, std::int16_t code) {
  if (status != nullptr) *status = code;
  return code;
}

// Turns the block-and-byte start into a byte offset. set_start does the reverse, truncating the
// block to 32 bits and the byte to 16.
std::uint64_t start_offset(const SelectionRecord& s) {
  return static_cast<std::uint64_t>(format::ElementPosition::from_block_byte(s.start_block, s.start_byte).offset);
}

void set_start(SelectionRecord& s, std::uint64_t offset) {
  const format::ElementPosition at{static_cast<std::int64_t>(offset)};
  s.start_block = static_cast<std::uint32_t>(at.block());
  s.start_byte = static_cast<std::uint16_t>(at.byte());
}

// The position record in front of a delivered element: byte and block
// words, then a zero 32-bit value.
void put_position_record(std::span<std::uint8_t> record, std::uint64_t offset) {
  // Only the low 16 bits of the block go in, so block 65536 is recorded as 0.
  const format::ElementPosition at{static_cast<std::int64_t>(offset)};
  format::put_word(record.data(), 0, static_cast<std::uint16_t>(at.byte()));
  format::put_word(record.data(), 2, static_cast<std::uint16_t>(at.block() & 0xFFFF));
  format::put_long(record.data(), 4, 0);
}

// The old file is closed first, so a failed open leaves no file and reqele answers kReqeleNoFile.
// An open error comes back negated. A file under 128 bytes, or one whose first word is not a
// design start, is closed and reported as kDfrsetNotDesignFile.
std::int16_t open_design_file(ReaderState& r, const char* path) {
  r.file.close();
  r.window.invalidate();
  (void)run_host_flush_hook();
  const int error = r.file.open(path);
  if (error != 0) return static_cast<std::int16_t>(-error);
  std::array<std::uint8_t, kHeadBytes> head{};
  const std::ptrdiff_t n = r.file.read_at(0, head);
  // A failed or one-byte read gives 0, and the length test rejects it anyway.
  const std::uint16_t first = n >= 2 ? format::get_word(head.data(), 0) : 0;
  if (n < static_cast<std::ptrdiff_t>(kMinHeadBytes) || !format::is_design_file_start(first)) {
    r.file.close();
    return kDfrsetNotDesignFile;
  }
  r.dimension = format::header_dimension(std::span(head).first(static_cast<std::size_t>(n)));
  return 0;
}

// Why the record at `at` could not be read, from the file itself rather than
// the scan window, so the words hold whatever the window last held.
std::string describe_failure(const ReadOnlyFile& file, std::uint64_t at) {
  std::array<std::uint8_t, 4> head{};
  const std::ptrdiff_t n = file.read_at(at, head);
  const std::int64_t size = file.size();
  // A failed read or size query is reported with the system error text instead of a damage
  // description.
  if (n < 0 || size < 0) {
    return "cannot read the file at byte " + std::to_string(at) + ": " + std::strerror(errno);
  }
  std::string damage =
      format::describe_record_damage(at, static_cast<std::uint64_t>(size),
                                     std::span(head).first(static_cast<std::size_t>(n)), format::kMaxWordsToFollow);
  if (damage.empty()) damage = "element at byte " + std::to_string(at) + " cannot be read";
  return damage;
}

// Element found by the scan, converted into the output area.
struct Delivery {
  std::int16_t status;
  std::uint64_t offset = 0;
  std::uint64_t next = 0;  // position of the element that follows
};

// Headers whose components follow them with the complex bit set.
bool has_components(int type) {
  return type == format::element::cell_header || type == format::element::text_node ||
         type == format::element::complex_chain || type == format::element::complex_shape || type == 18 || type == 19 ||
         type == format::element::bspline_curve;
}

// Walks records from the position until one passes selection, the end of design, or one that fails
// the checks. The position itself moves only in reqele, after a delivery. Deleted records are
// stepped over by their words-to-follow before the limit checks.
Delivery scan(ReaderState& r) {
  std::uint64_t at = r.position;
  for (;;) {
    const auto head = r.window.ensure(r.file, at, 2);
    if (head != ScanWindow::Result::ok) return {kReqeleInvalid, at};
    const std::uint16_t first = format::get_word(r.window.at(at), 0);
    if (first == format::kEndOfDesign) return {kReqeleEndOfDesign};
    if (r.window.ensure(r.file, at, 4) != ScanWindow::Result::ok) return {kReqeleInvalid, at};
    const std::uint16_t wtf = format::get_word(r.window.at(at), format::kWordsToFollowOffset);
    const std::size_t size = format::record_size(wtf);
    if (format::is_deleted(first)) {
      at += size;
      continue;
    }
    const int type = format::element_type(first);
    // Elements of more than 768 words cannot be delivered whole: invalid.
    if (wtf > kMaxScanWordsToFollow || wtf < kMinScanWordsToFollow || type == 0 || wtf > format::kMaxWordsToFollow) {
      return {kReqeleInvalid, at};
    }
    if (r.window.ensure(r.file, at, size) != ScanWindow::Result::ok) return {kReqeleInvalid, at};
    std::uint8_t* element = r.window.at(at);
    // When the first record is a design header, its header word or control block sets the
    // dimension. Its 24 range bytes are zeroed in the window copy before selection and conversion
    // see them.
    if (at == 0 && (type == format::element::group_data || type == format::element::design_header)) {
      const bool three = (first & format::design_header::kThreeDimensionalWordBits) != 0 ||
                         format::control_block_marks_three_d(std::span<const std::uint8_t>(element, size));
      r.dimension = three ? format::Dimension::three : format::Dimension::two;
      std::fill_n(element + format::kRangeOffset, 24, std::uint8_t{0});
    }
    bool chosen = false;
    const bool complex_handling = (r.selection.flags & kSelectComplex) != 0;
    // Components follow their header's verdict untested. Example: a cell header that passes sets
    // delivered, so its components come out even on masked levels; the next record without the
    // complex bit is tested again.
    if (complex_handling && format::is_complex_component(first) && r.components != ReaderState::Components::tested) {
      chosen = r.components == ReaderState::Components::delivered;
    } else {
      chosen = passes_selection(r.selection, element);
      r.components = ReaderState::Components::tested;
      if (complex_handling && has_components(type)) {
        r.components = chosen ? ReaderState::Components::delivered : ReaderState::Components::skipped;
      }
    }
    if (!chosen) {
      at += size;
      continue;
    }
    put_position_record(r.output, at);
    format::file_to_memory(std::span<const std::uint8_t>(element, size),
                           std::span<std::uint8_t>(r.output).subspan(kPositionRecordBytes), r.dimension);
    return {kReqeleOk, at, at + size};
  }
}

// Reads the record at the position without selection or deleted-record skipping. The position
// advances by the record's file size unless the read failed or met the end of design. The record
// is converted before it is judged, so it is delivered even when cut short or too long.
Delivery read_direct(ReaderState& r, std::int32_t max_words) {
  const std::uint64_t at = r.position;
  r.direct_bytes.fill(0);
  const std::ptrdiff_t n = r.file.read_at(at, r.direct_bytes);
  if (n < 0) return {kReqeleInvalid, at};
  const auto got = static_cast<std::size_t>(n);
  const std::uint16_t first = format::get_word(r.direct_bytes.data(), 0);
  if (got >= 2 && first == format::kEndOfDesign) return {kReqeleEndOfDesign, at};

  const std::uint16_t file_wtf = format::get_word(r.direct_bytes.data(), format::kWordsToFollowOffset);
  const std::size_t file_size = format::record_size(file_wtf);
  const std::size_t memory_size =
      format::file_to_memory(std::span<const std::uint8_t>(r.direct_bytes.data(), got),
                             std::span<std::uint8_t>(r.output).subspan(kPositionRecordBytes), r.dimension);
  put_position_record(r.output, at);
  r.position = at + file_size;

  const int type = format::element_type(first);
  const std::size_t memory_words = memory_size / 2;  // words-to-follow + 2
  std::int16_t status = kReqeleOk;
  // Types above 70 get their own failure text, and the position has already moved past them.
  if (type > 70) {
    r.failure =
        "element at byte " + std::to_string(at) + " has type " + std::to_string(type) + ", which no element has";
    return {kReqeleInvalid, at};
  }
  if (type == 0) {
    status = kReqeleInvalid;
  } else if (memory_words - 2 > format::kMaxWordsToFollow || file_wtf < kMinScanWordsToFollow) {
    // Too long to deliver, or too short to hold an element header.
    status = kReqeleInvalid;
  } else {
    // Too long is set last and wins when both hold. Example: a memory size of 100 bytes is 50
    // words, so a max_words of 40 gives kReqeleTooLong.
    if (got < file_size) status = kReqeleCutShort;
    if (max_words < static_cast<std::int32_t>(memory_words)) status = kReqeleTooLong;
  }
  return {status, at};
}

// total_words always reports the full count while the copy is capped. Example: words-to-follow 30
// gives 32 words; a max_words of 20 copies 40 bytes and total_words is 32. A max_words of 0 copies
// nothing.
void fill_outputs(const ReaderState& r, std::uint64_t offset, std::uint16_t* element, std::int32_t max_words,
                  std::int16_t* level, std::int16_t* type, std::int32_t* cell_value, std::uint16_t* properties,
                  std::uint16_t* word, ScanPosition* position, std::uint16_t* graphic_group, std::int32_t* range,
                  std::int32_t* total_words) {
  const std::span<const std::uint8_t> delivered = std::span(r.output).subspan(kPositionRecordBytes);
  const format::ElementView e(delivered);
  const std::size_t words = std::size_t{e.words_to_follow()} + 2;
  if (element != nullptr && max_words > 0) {
    const std::size_t bytes =
        std::min({words * 2, std::size_t{2} * static_cast<std::size_t>(max_words), delivered.size()});
    std::memcpy(element, delivered.data(), bytes);
  }
  const int element_type_code = e.type();
  if (level != nullptr) *level = static_cast<std::int16_t>(e.level());
  if (type != nullptr) *type = static_cast<std::int16_t>(element_type_code);
  // Types other than 1 and 2 leave *cell_value as the caller had it.
  if (cell_value != nullptr) {
    if (element_type_code == 1) *cell_value = static_cast<std::int32_t>(e.long_at(32));
    if (element_type_code == 2) *cell_value = static_cast<std::int32_t>(e.long_at(44));
  }
  if (properties != nullptr) *properties = e.properties();
  if (word != nullptr) *word = e.symbology_word();
  if (position != nullptr) {
    const format::ElementPosition at{static_cast<std::int64_t>(offset)};
    position->block = static_cast<std::uint32_t>(at.block());
    position->word = static_cast<std::uint32_t>(at.word());
  }
  if (graphic_group != nullptr) *graphic_group = e.graphic_group();
  if (range != nullptr) {
    for (std::size_t i = 0; i < 6; ++i) range[i] = e.range_value(i);
  }
  if (total_words != nullptr) *total_words = static_cast<std::int32_t>(words);
}

}  // namespace

// A null argument keeps that part of the selection from earlier calls. Whenever a file is open
// afterwards, even with a null path, the position rewinds to the selection's start and the
// component verdict resets.
std::int16_t dfrset(const ScanPosition* start, const std::uint16_t* level_mask, const std::uint16_t* type_mask,
                    const std::uint16_t* graphic_group, const std::uint16_t* properties,
                    const std::uint16_t* class_mask, const std::int32_t* range, const char* path, std::int16_t* status,
                    const std::uint16_t* complex) {
  ReaderState& r = state();
  SelectionRecord& s = r.selection;
  r.failure.clear();
  if (start != nullptr) {
    s.start_block = start->block;
    // Words become bytes, truncated to 16 bits: word 100 gives byte 200.
    s.start_byte = static_cast<std::uint16_t>(2 * start->word);
  }
  if (level_mask != nullptr) {
    s.level_mask = mask_from_words(level_mask);
    s.level_mask_high = s.level_mask;
    s.flags |= kSelectLevel;
  }
  if (type_mask != nullptr) {
    s.type_mask = mask_from_words(type_mask);
    s.flags |= kSelectType;
  }
  if (graphic_group != nullptr) {
    s.graphic_group = *graphic_group;
    // Group 0 turns group selection off rather than selecting group 0.
    if (*graphic_group != 0) {
      s.flags |= kSelectGraphicGroup;
    } else {
      s.flags &= static_cast<std::uint16_t>(~kSelectGraphicGroup);
    }
  }
  if (properties != nullptr) {
    // Value and mask both drop their low four bits.
    s.properties_value = properties[0] & 0xFFF0;
    s.properties_mask = properties[1] & 0xFFF0;
    s.flags |= kSelectClass;
  }
  if (class_mask != nullptr) {
    s.class_mask = *class_mask;
    s.flags |= kSelectClass;
  }
  if (range != nullptr) {
    for (std::size_t i = 0; i < 6; ++i) {
      s.range_keys[i] = format::exchange_halves(format::to_scan_format(range[i]));
    }
  }
  if (complex != nullptr) {
    if (*complex != 0) {
      s.flags |= kSelectComplex;
    } else {
      s.flags &= static_cast<std::uint16_t>(~kSelectComplex);
    }
  }
  std::int16_t result = 0;
  if (path != nullptr) result = open_design_file(r, path);
  if (r.file.is_open()) {
    r.position = start_offset(s);
    r.components = ReaderState::Components::tested;
  }
  return store(status, result);
}

// A null mode changes nothing. Leaving direct mode rewinds to the selection's start, which only a
// scan delivery moves, so direct reads never shift where scanning resumes.
void search(const std::int16_t* mode) {
  if (mode == nullptr) return;
  ReaderState& r = state();
  if (*mode == 0 && r.direct) r.position = start_offset(r.selection);
  r.direct = *mode != 0;
}

// A null max_words counts as 0, so no words are copied and a direct read reports kReqeleTooLong.
// In scan mode an invalid record is met again on the next call. Results other than ok, too long
// and cut short leave the outputs as they were.
std::int16_t reqele(std::uint16_t* element, const std::int32_t* max_words, std::int16_t* status, std::int16_t* level,
                    std::int16_t* type, std::int32_t* cell_value, std::uint16_t* properties, std::uint16_t* word,
                    ScanPosition* position, std::uint16_t* graphic_group, std::int32_t* range,
                    std::int32_t* total_words) {
  ReaderState& r = state();
  if (!r.file.is_open()) return store(status, kReqeleNoFile);
  // After a flush the file may hold new data: read it afresh.
  if (run_host_flush_hook()) r.window.invalidate();
  const std::int32_t max = max_words != nullptr ? *max_words : 0;
  r.failure.clear();
  Delivery d{kReqeleInvalid};
  if (r.direct) {
    d = read_direct(r, max);
  } else {
    d = scan(r);
    if (d.status == kReqeleOk) {
      r.position = d.next;
      set_start(r.selection, d.next);
    }
  }
  if (d.status == kReqeleInvalid && r.failure.empty()) r.failure = describe_failure(r.file, d.offset);
  if (d.status == kReqeleOk || d.status == kReqeleTooLong || d.status == kReqeleCutShort) {
    fill_outputs(r, d.offset, element, max, level, type, cell_value, properties, word, position, graphic_group, range,
                 total_words);
  }
  return store(status, d.status);
}

// The text is empty after an end-of-design result and changes with the next dfrset, reqele or
// reset.
const std::string& reqele_failure() { return state().failure; }

// After a reset, reqele answers kReqeleNoFile until dfrset opens a file.
void reset_design_reader() {
  ReaderState& r = state();
  r.file.close();
  r.window.invalidate();
  r.selection = SelectionRecord{};
  r.direct = false;
  r.position = 0;
  r.dimension = format::Dimension::two;
  r.components = ReaderState::Components::tested;
  r.failure.clear();
}

}  // namespace vornel::client
