#pragma once
// Request and reply records exchanged with the design host.
//
//   offset  size  request                      reply
//   0       4     type 100                     type 101
//   4       4     payload length               length (database replies: result bytes)
//   8       4     sender's process id          sender's process id
//   12      4     request code                 the request's code
//   16      ...   the request's own fields     32-bit status
//   24      ...                                reply data
//
// The sender's process id is stamped by the queue when the record is posted.

#include "protocol/field.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vornel::protocol {

inline constexpr std::int32_t kRequestType = 100;
inline constexpr std::int32_t kReplyType = 101;

inline constexpr Field<std::int32_t> kRecordType{0};
inline constexpr Field<std::int32_t> kRecordLength{4};
inline constexpr Field<std::int32_t> kRecordSender{8};
inline constexpr Field<std::int32_t> kRecordCode{12};
inline constexpr std::size_t kRecordHead = 16;

inline constexpr Field<std::int32_t> kReplyStatus{16};
inline constexpr std::size_t kReplyDataOffset = 24;

inline constexpr std::size_t kReplyBufferBytes = 8232;
inline constexpr std::size_t kMaxMessageBytes = 128 * 256;

class RequestRecord {
 public:
  RequestRecord(std::int32_t code, std::size_t payload_length) : bytes_(kRecordHead + payload_length) {
    kRecordType.store(bytes(), kRequestType);
    kRecordLength.store(bytes(), static_cast<std::int32_t>(payload_length));
    kRecordCode.store(bytes(), code);
  }
  std::span<std::byte> bytes() { return bytes_; }
  std::span<const std::byte> bytes() const { return bytes_; }
  std::int32_t code() const { return kRecordCode.load(bytes_); }

  template <class T>
  void put(Field<T> field, std::type_identity_t<T> value) {
    field.store(bytes(), value);
  }
  void put(TextField field, std::string_view text) { field.store(bytes(), text); }
  // Copies `data` into the record from `offset`, as far as the record reaches.
  void put_bytes(std::size_t offset, std::span<const std::byte> data);

 private:
  std::vector<std::byte> bytes_;
};

inline void RequestRecord::put_bytes(std::size_t offset, std::span<const std::byte> data) {
  if (offset >= bytes_.size()) return;
  const std::size_t count = std::min(data.size(), bytes_.size() - offset);
  std::memcpy(bytes_.data() + offset, data.data(), count);
}

using ReplyBuffer = std::array<std::byte, kReplyBufferBytes>;

inline std::int32_t reply_status(std::span<const std::byte> reply) { return kReplyStatus.load(reply); }

// A reply's data as its length field counts it, held within the reply.
inline std::span<const std::byte> reply_data(const ReplyBuffer& reply) {
  const auto length = kRecordLength.load(reply);
  const std::size_t room = reply.size() - kReplyDataOffset;
  const std::size_t count = length <= 0 ? 0 : std::min(static_cast<std::size_t>(length), room);
  return std::span<const std::byte>(reply).subspan(kReplyDataOffset, count);
}

}  // namespace vornel::protocol
