/*
 * Reads element list files through a static table of three slots, each holding an open file, the
 * byte offset of its next record, a count of records stepped past, three type lists and the name
 * it was opened under. io_ulfopr claims the lowest free slot, io_ulfcri stores a type list,
 * io_ulfget walks records in file order from the slot's offset, and io_ulfcls resets the slot.
 * io_ulfgte matches an element reference record to a file specification record by identifier
 * bytes, then has the design reader position at the reference's block and byte and read the
 * element. Each record starts with a type word and a word count that together give its byte size.
 */
#include "client/listfile/element_list.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "client/listfile/file_finder.h"
#include "client/reader/design_reader.h"
#include "client/reader/read_only_file.h"
#include "format/element_words.h"

namespace vornel::client {
namespace {

// io_ulfget reads at most this many bytes at a time, so any record bigger than this ends the list.
constexpr std::size_t kMaxRecordBytes = 1024;
// Only this many bytes of each file specification record are read, which limits a design file name
// to 64 bytes.
constexpr std::size_t kFileSpecificationBytes = 72;
constexpr int kSlots = 3;

// A count of zero or less, or a null pointer, lets every record pass. The pointer belongs to the
// caller and is read again at each selection.
struct TypeList {
  std::int16_t count = 0;
  const std::uint8_t* types = nullptr;
};

struct Slot {
  ReadOnlyFile file;
  // Byte offset of the next record. It moves only when a whole record was read.
  std::uint64_t position = 0;
  // Counts every record stepped past, whether it was selected or not.
  std::int32_t records = 0;
  std::array<TypeList, 3> type_lists{};
  std::string name;
};

// The function-local static builds the table on first use, and every operation shares it.
std::array<Slot, kSlots>& slots() {
  static std::array<Slot, kSlots> table;
  return table;
}

// Writes the status when a status word is given and returns the same code, so a caller's result
// always matches it.
std::int16_t store(std::int16_t* status, std::int16_t code) {
  if (status != nullptr) *status = code;
  return code;
}

// Yields null for a null identifier, one outside 0-2, or a closed slot. Callers turn that into
// kUlfBadFileId.
Slot* slot_of(const std::int16_t* file_id) {
  if (file_id == nullptr || *file_id < 0 || *file_id >= kSlots) return nullptr;
  Slot& slot = slots()[static_cast<std::size_t>(*file_id)];
  return slot.file.is_open() ? &slot : nullptr;
}

// Bits 8-14 of the first word are the type and the top bit is ignored. For example, a first word
// of 0x8205 gives (0x82 & 0x7F) = 2.
int record_type(const std::uint8_t* record) { return (format::get_word(record, 0) >> 8) & 0x7F; }

// The second word counts the words after the first two. For example, 511 gives 511*2+4 = 1026
// bytes, which is more than kMaxRecordBytes. The smallest size is 4, so stepping by it always
// advances.
std::size_t record_size(const std::uint8_t* record) { return std::size_t{format::get_word(record, 2)} * 2 + 4; }

bool selected(const TypeList& list, int type) {
  if (list.count <= 0 || list.types == nullptr) return true;
  return std::find(list.types, list.types + list.count, static_cast<std::uint8_t>(type)) != list.types + list.count;
}

// The name of the design file whose file specification carries the same
// identifier bytes as `reference`; empty when none does.
std::string design_file_for(const Slot& slot, const std::uint8_t* reference) {
  // The buffer is zeroed so that a short read leaves no bytes from an earlier record.
  std::array<std::uint8_t, kFileSpecificationBytes> record{};
  // Only the header's two words are needed, to learn how far to skip.
  std::ptrdiff_t n = slot.file.read_at(0, std::span(record).first(4));
  if (n < 4) return {};
  std::uint64_t at = record_size(record.data());  // the header, skipped
  // File specification records must follow the header one after another. The first record of any
  // other type, or a read too short for two words, ends the search empty.
  for (;;) {
    record.fill(0);
    n = slot.file.read_at(at, record);
    if (n < 4 || record_type(record.data()) != kUlfFileSpecification) return {};
    const std::size_t size = record_size(record.data());
    const auto got = std::min(static_cast<std::size_t>(n), size);
    // The identifier bytes (4, 5) and the name length word (6) must all lie within the bytes read.
    if (got < 8) return {};
    if (record[4] == reference[4] && record[5] == reference[5]) {
      // The length is capped by the bytes actually read after offset 8. For example, a full
      // 72-byte read caps it at 64.
      const std::size_t length = std::min<std::size_t>(format::get_word(record.data(), 6), got - 8);
      const auto* name = reinterpret_cast<const char*>(record.data() + 8);
      // The name stops at its first NUL byte if that comes before the length.
      return std::string(name, strnlen(name, length));
    }
    at += size;
  }
}

}  // namespace

// A free slot is looked for before the name is checked. With all three slots taken, even a null
// name reports kUlfNoFreeSlot.
std::int16_t io_ulfopr(std::int16_t* file_id, const char* name, std::int16_t* status) {
  auto& table = slots();
  const auto free = std::find_if(table.begin(), table.end(), [](const Slot& s) { return !s.file.is_open(); });
  if (free == table.end()) return store(status, kUlfNoFreeSlot);
  if (name == nullptr) return store(status, static_cast<std::int16_t>(-ENOENT));
  const std::string found = find_file(name, ".ulf", "MS_DEF");
  ReadOnlyFile file;
  std::string opened = found;
  // The completed path from find_file is tried first. If it cannot be opened, the name is retried
  // as given, and the error from that second attempt is the one reported.
  int error = file.open(found.c_str());
  if (error != 0) {
    opened = name;
    error = file.open(name);
  }
  if (error != 0) return store(status, static_cast<std::int16_t>(-error));
  *free = Slot{};
  free->file = std::move(file);
  free->name = opened;
  // The identifier is the slot's index, so a closed slot is reused before any higher one.
  if (file_id != nullptr) *file_id = static_cast<std::int16_t>(free - table.begin());
  return store(status, kUlfOk);
}

std::int16_t io_ulfcri(const std::int16_t* file_id, const std::int16_t* selector, const std::int16_t* count,
                       const std::uint8_t* type_list, std::int16_t* status) {
  Slot* slot = slot_of(file_id);
  if (slot == nullptr) return store(status, kUlfBadFileId);
  // Any of the three lists can be set, but only list 0 affects io_ulfget.
  if (selector == nullptr || *selector < 0 || *selector > 2) return store(status, kUlfBadSelector);
  TypeList& list = slot->type_lists[static_cast<std::size_t>(*selector)];
  // A null count stores zero, which makes the list pass every record.
  list.count = count != nullptr ? *count : 0;
  // The pointer is kept rather than the bytes, so later changes to the caller's array change the
  // selection.
  list.types = type_list;
  return store(status, kUlfOk);
}

std::int16_t io_ulfget(const std::int16_t* file_id, const std::int32_t* max_bytes, std::uint8_t* record,
                       std::int16_t* status) {
  Slot* slot = slot_of(file_id);
  if (slot == nullptr) return store(status, kUlfBadFileId);
  // A null or non-positive limit copies nothing. The record is still stepped past and reported
  // kUlfTruncated.
  const std::size_t limit = max_bytes != nullptr && *max_bytes > 0 ? static_cast<std::size_t>(*max_bytes) : 0;
  std::array<std::uint8_t, kMaxRecordBytes> buffer{};
  for (;;) {
    const std::ptrdiff_t n = slot->file.read_at(slot->position, buffer);
    // A failed read leaves the offset in place.
    if (n < 0) return store(status, kUlfReadError);
    const auto got = static_cast<std::size_t>(n);
    // A record larger than the 1024-byte buffer, or cut by the end of the
    // file, ends the list like the end record does.
    if (got < 4 || record_type(buffer.data()) == kUlfEnd || got < record_size(buffer.data())) {
      return store(status, kUlfEndOfList);
    }
    const std::size_t size = record_size(buffer.data());
    // The offset advances before the selection test, so records that do not pass are skipped for
    // good.
    slot->position += size;
    ++slot->records;
    if (!selected(slot->type_lists[0], record_type(buffer.data()))) continue;
    const std::size_t copied = std::min(size, limit);
    if (record != nullptr) std::memcpy(record, buffer.data(), copied);
    // Example: a 12-byte record with a limit of 6 copies 6 bytes and reports kUlfTruncated, and
    // the next call starts after all 12 bytes.
    return store(status, copied < size ? kUlfTruncated : kUlfOk);
  }
}

std::int16_t io_ulfgte(const std::int16_t* file_id, const std::uint8_t* reference, const std::int32_t* max_words,
                       std::uint16_t* element, std::int16_t* status) {
  const Slot* slot = slot_of(file_id);
  if (slot == nullptr) return store(status, kUlfBadFileId);
  // Any record type other than 5 is refused before the list file is read.
  if (reference == nullptr || record_type(reference) != kUlfElementReference) {
    return store(status, kUlfNoReference);
  }
  const std::string design = design_file_for(*slot, reference);
  if (design.empty()) return store(status, kUlfNoReference);

  // The block comes from word 8 and the byte offset from word 10. The byte offset is halved into a
  // word offset and only its low 8 bits are kept, so byte 10 gives 5 and byte 600 gives 300 & 0xFF
  // = 44.
  const std::uint16_t block = format::get_word(reference, 8);
  const std::uint16_t byte = format::get_word(reference, 10);
  const ScanPosition position{block, static_cast<std::uint32_t>((byte / 2) & 0xFF)};
  std::int16_t reader_status = 0;
  dfrset(&position, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, design.c_str(), &reader_status, nullptr);
  // On a reader failure the status word gets kUlfReadError, while the return value carries the
  // reader's own status.
  if (reader_status != 0) {
    store(status, kUlfReadError);
    return reader_status;
  }
  const std::int16_t direct = 1;
  search(&direct);
  // The caller's buffer and max_words are handed straight to reqele.
  reqele(element, max_words, &reader_status, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr);
  if (reader_status != 0) {
    store(status, kUlfReadError);
    return reader_status;
  }
  return store(status, kUlfOk);
}

std::int16_t io_ulfcls(const std::int16_t* file_id, std::int16_t* status) {
  // Same checks as slot_of, done inline because the slot must be changed here.
  if (file_id == nullptr || *file_id < 0 || *file_id >= kSlots) return store(status, kUlfBadFileId);
  Slot& slot = slots()[static_cast<std::size_t>(*file_id)];
  if (!slot.file.is_open()) return store(status, kUlfBadFileId);
  // After the reset the slot counts as closed to slot_of and as free to io_ulfopr.
  slot = Slot{};
  return store(status, kUlfOk);
}

}  // namespace vornel::client
