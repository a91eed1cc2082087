/*
 * Converts the TCB variable table between TcbVariableRecord values and its bytes: a 4-byte head
 * holding the count, then fixed 20-byte records. Encoding records and decoding the bytes gives the
 * same records back when every name has at most six characters.
 */
#include "protocol/tcb_variable_record.h"

#include "protocol/wire.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vornel::protocol {

namespace {

constexpr std::size_t kHeadBytes = 4;
constexpr std::size_t kCountAt = 2;
constexpr std::size_t kRecordBytes = 20;
constexpr std::size_t kNameBytes = 7;
constexpr std::size_t kTypeAt = 7, kOffsetAt = 8, kFormatAt = 12;
constexpr std::uint16_t kElementSizes[16] = {0, 1, 2, 4, 8, 1, 118, 72, 8, 2, 2, 4, 1, 4, 8, 4};

}  // namespace

// format_word(kElementSize4, 10) is 3 | 160 = 163; the mask keeps 3, and the result is 4.
std::uint16_t element_size(std::uint32_t format_word) { return kElementSizes[format_word & 0xf]; }

std::vector<std::uint8_t> encode_tcb_variables(std::span<const TcbVariableRecord> records) {
  // The buffer is zero-filled, so the head's first word and each name's padding are NUL. Two
  // records take 4 + 2*20 = 44 bytes.
  std::vector<std::uint8_t> out(kHeadBytes + kRecordBytes * records.size(), 0);
  const auto bytes = std::as_writable_bytes(std::span(out));
  store(bytes, kCountAt, static_cast<std::uint16_t>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::size_t at = kHeadBytes + kRecordBytes * i;
    // Names are cut to 6 characters so that at least one NUL of the 7-byte field remains.
    const std::string_view name = std::string_view(records[i].name).substr(0, kNameBytes - 1);
    std::memcpy(out.data() + at, name.data(), name.size());
    out[at + kTypeAt] = records[i].type;
    store(bytes, at + kOffsetAt, records[i].offset);
    store(bytes, at + kFormatAt, records[i].format);
  }
  return out;
}

bool decode_tcb_variables(std::span<const std::uint8_t> resource, std::vector<TcbVariableRecord>& records) {
  const auto bytes = std::as_bytes(resource);
  if (resource.size() < kHeadBytes) return false;
  const std::size_t count = load<std::uint16_t>(bytes, kCountAt);
  // The check divides rather than multiplies, so a large count cannot overflow. 43 bytes with a
  // count of 2 fail, because (43-4)/20 = 1.
  if (count > (resource.size() - kHeadBytes) / kRecordBytes) return false;
  // The vector is cleared only after the length check, so on false the caller's records are
  // unchanged.
  records.clear();
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kHeadBytes + kRecordBytes * i;
    const char* name = reinterpret_cast<const char*>(resource.data() + at);
    records.push_back({std::string(name, strnlen(name, kNameBytes)), resource[at + kTypeAt],
                       load<std::uint32_t>(bytes, at + kOffsetAt), load<std::uint32_t>(bytes, at + kFormatAt)});
  }
  return true;
}

}  // namespace vornel::protocol
