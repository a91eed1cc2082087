/*
 * Collects element deletions and sends them to the host as one batch request, keeping per-element
 * failures until they are taken. add flushes the batch whenever the with-components setting
 * changes or the batch is full, so every request carries one setting. send moves the waiting
 * entries into sending_ before calling send_crc, then maps the reply's failure indices back to
 * their block and byte. take_failures hands over and empties the failure list, and clear drops
 * everything.
 */
#include "client/connection/delete_batch.h"

#include <algorithm>

#include "client/connection/host_connection.h"
#include "protocol/element_requests.h"
#include "protocol/request_codes.h"

namespace vornel::client {

DeleteBatch::DeleteBatch() {
  waiting_.reserve(protocol::kMaxBatchedDeletes);
  sending_.reserve(protocol::kMaxBatchedDeletes);
}

bool DeleteBatch::full() const { return waiting_.size() >= protocol::kMaxBatchedDeletes; }

bool DeleteBatch::holds(std::uint32_t position) const {
  return std::any_of(waiting_.begin(), waiting_.end(), [position](const Waiting& w) { return w.position == position; });
}

void DeleteBatch::add(std::uint32_t position, std::int32_t block, std::int16_t byte, bool with_components) {
  // The flush's result is ignored here because its failures are already stored in failures_.
  if (!empty() && with_components != with_components_) static_cast<void>(send());
  if (full()) static_cast<void>(send());
  with_components_ = with_components;
  waiting_.push_back({position, block, byte});
}

int DeleteBatch::send() {
  if (empty()) return 0;
  const protocol::DeleteBatchFields& fields = protocol::kDeleteBatchFields;
  protocol::RequestRecord request(protocol::kDeleteBatch, fields.payload(waiting_.size()));
  request.put(fields.with_components, static_cast<std::int16_t>(with_components_ ? 1 : 0));
  request.put(fields.count, static_cast<std::int16_t>(waiting_.size()));
  for (std::size_t i = 0; i < waiting_.size(); ++i) request.put(fields.positions[i], waiting_[i].position);
  // Sending empties the batch first: send_crc sends a waiting batch ahead
  // of every other request.
  sending_.swap(waiting_);
  const std::vector<Waiting>& sent = sending_;
  protocol::ReplyBuffer reply;
  const int result = send_crc(request, reply, false);
  // A failed exchange marks every sent element with the same result code.
  if (result != 0) {
    for (const Waiting& w : sent) failures_.push_back({w.block, w.byte, static_cast<std::int16_t>(result)});
  } else {
    // The reply's failure count is clamped to 0..sent size, and each failure is an index and code
    // pair; an index outside the batch is skipped.
    const auto failed =
        std::clamp<std::int32_t>(fields.reply_failed.load(reply), 0, static_cast<std::int32_t>(sent.size()));
    for (std::size_t f = 0; f < static_cast<std::size_t>(failed); ++f) {
      const auto index = static_cast<std::size_t>(fields.reply_failures[2 * f].load(reply));
      if (index >= sent.size()) continue;
      failures_.push_back({sent[index].block, sent[index].byte, fields.reply_failures[2 * f + 1].load(reply)});
    }
  }
  // Emptying sending_ keeps it ready for the next swap with its reserved capacity.
  sending_.clear();
  return result;
}

std::vector<DeleteFailure> DeleteBatch::take_failures() {
  std::vector<DeleteFailure> taken;
  taken.swap(failures_);
  return taken;
}

void DeleteBatch::clear() {
  waiting_.clear();
  sending_.clear();
  failures_.clear();
}

}  // namespace vornel::client
