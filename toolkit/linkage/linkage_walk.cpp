/*
 * Provides word access and the linkage walk over element records and attribute buffers; the walk
 * yields each linkage's offset, length and kind, which database_link and lookup_link then read.
 */
#include "toolkit/linkage/linkage_walk.h"

#include <algorithm>

#include "format/element_words.h"
#include "format/linkages.h"

namespace vornel::toolkit {

namespace {
constexpr size_t kDatabaseLinkageWords = 4;
constexpr size_t kDatabaseUserLinkageWords = 6;
// Keeps the low 24 bits; reset_linkage adds its revision step above them.
constexpr int32_t kMslinkMask = 0x00FFFFFF;
}  // namespace

uint16_t word_at(std::span<const uint8_t> record, size_t word) { return format::get_word(record.data(), word * 2); }

void set_word(std::span<uint8_t> record, size_t word, uint16_t value) {
  format::put_word(record.data(), word * 2, value);
}

int32_t long_at(std::span<const uint8_t> record, size_t word) {
  return static_cast<int32_t>(format::get_long(record.data(), word * 2));
}

void set_long(std::span<uint8_t> record, size_t word, int32_t value) {
  format::put_long(record.data(), word * 2, static_cast<uint32_t>(value));
}

LinkageWalk LinkageWalk::of_record(std::span<const uint8_t> record) {
  // Reading word 1 needs four bytes; a positive word 1 marks an element, and anything else a
  // buffer.
  if (record.size() >= 4 && static_cast<int16_t>(word_at(record, 1)) > 0) return of_element(record);
  return of_buffer(record);
}

LinkageWalk LinkageWalk::of_element(std::span<const uint8_t> element) {
  const format::LinkageArea area = format::linkage_area(element);
  return {element, area.first / 2, area.end / 2, SIZE_MAX};
}

LinkageWalk LinkageWalk::of_buffer(std::span<const uint8_t> buffer) {
  const size_t words = buffer.size() / 2;
  // A buffer without room for its count and marker words gives a walk that yields nothing.
  if (words < static_cast<size_t>(kFirstLinkageWord)) return {buffer, 0, 0, 0};
  // A negative count is treated as 0.
  const auto count = static_cast<size_t>(std::max<int16_t>(static_cast<int16_t>(word_at(buffer, 0)), 0));
  return {buffer, static_cast<size_t>(kFirstLinkageWord), words, count};
}

std::optional<Linkage> LinkageWalk::next() {
  if (remaining_ == 0 || position_ >= end_) return std::nullopt;
  const uint16_t header = word_at(record_, position_);
  Linkage linkage{position_, kDatabaseLinkageWords, LinkageKind::database};
  if ((header & format::kUserDataLinkageBit) != 0) {
    // A user data linkage gives its length in words, less one, in its low byte: 5 means six words.
    linkage.length = static_cast<size_t>(header & 0xFF) + 1;
    const bool carries_link = linkage.length >= kDatabaseUserLinkageWords && position_ + 2 < end_ &&
                              word_at(record_, position_ + 2) == format::kDatabaseUserId;
    linkage.kind = carries_link ? LinkageKind::database_user : LinkageKind::user_data;
  }
  // A linkage running past the end stops this call and every later one.
  if (position_ + linkage.length > end_) {
    position_ = end_;
    return std::nullopt;
  }
  position_ += linkage.length;
  --remaining_;
  return linkage;
}

LinkValue database_link(std::span<const uint8_t> record, const Linkage& linkage) {
  if (linkage.kind == LinkageKind::database) {
    return {word_at(record, linkage.offset + 1), long_at(record, linkage.offset + 2) & kMslinkMask};
  }
  // Any other kind is read at words 3 and 4-5, without the mask.
  return {word_at(record, linkage.offset + 3), long_at(record, linkage.offset + 4)};
}

std::optional<LinkValue> lookup_link(std::span<const uint8_t> record, const Linkage& linkage) {
  if (linkage.kind == LinkageKind::database) return database_link(record, linkage);
  if (linkage.length < kDatabaseUserLinkageWords) return std::nullopt;
  return LinkValue{word_at(record, linkage.offset + 3), long_at(record, linkage.offset + 4)};
}

}  // namespace vornel::toolkit
