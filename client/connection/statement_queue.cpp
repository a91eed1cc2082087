/*
 * Gathers database statements into one batch buffer, with room for the count at its head, and
 * sends the buffer as a single database request when the form changes, when a count or byte limit
 * would be passed, or when send() is called directly or from send_crc. make_room chooses between
 * appending, sending the waiting batch first, or handing a too-long statement to run_alone. send()
 * writes the count, sends, and records each statement's status through fail. Failures then build
 * up until take_failures removes those from a given number on.
 */
#include "client/connection/statement_queue.h"

#include <algorithm>

#include "client/connection/host_connection.h"
#include "protocol/database_requests.h"
#include "protocol/status.h"

namespace vornel::client {
namespace {

constexpr const protocol::StatementBatchData& kBatch = protocol::kStatementBatchData;

}  // namespace

bool StatementQueue::make_room(Form form, std::size_t bytes, std::uint64_t number) {
  // A statement that cannot fit even into an empty batch is sent alone, but the waiting batch is
  // sent first so that the statements still run in order.
  if (kBatch.first_statement + bytes > protocol::kMaxStatementBatchBytes) {
    static_cast<void>(send());
    return false;
  }
  // A batch holds only one form, so a change of form sends the waiting batch first, as does
  // reaching the count limit or the byte limit.
  if (count_ > 0 && (form != form_ || count_ == protocol::kMaxBatchedStatements ||
                     batch_.size() + bytes > protocol::kMaxStatementBatchBytes))
    static_cast<void>(send());
  if (count_ == 0) {
    // The header bytes are zeroed here and the count is written only when the batch is sent.
    batch_.assign(kBatch.first_statement, std::byte{0});
    first_waiting_ = number;
    form_ = form;
  }
  return true;
}

std::uint64_t StatementQueue::add(std::string_view statement) {
  const std::uint64_t number = next_number_++;
  const auto* text = reinterpret_cast<const std::byte*>(statement.data());
  if (!make_room(Form::kText, statement.size() + 1, number)) {
    std::vector<std::byte> data(text, text + statement.size());
    data.push_back(std::byte{0});
    run_alone(number, protocol::kExecuteStatement, std::move(data));
    return number;
  }
  // The statement's string_view may not end in a NUL: the batch's own is added.
  batch_.insert(batch_.end(), text, text + statement.size());
  batch_.push_back(std::byte{0});
  ++count_;
  return number;
}

std::uint64_t StatementQueue::add(const protocol::TypedStatement& statement) {
  const std::uint64_t number = next_number_++;
  std::vector<std::byte> bytes;
  protocol::append_typed_statement(bytes, statement);
  if (!make_room(Form::kTyped, bytes.size(), number)) {
    run_alone(number, protocol::kExecuteTypedStatement, std::move(bytes));
    return number;
  }
  batch_.insert(batch_.end(), bytes.begin(), bytes.end());
  ++count_;
  return number;
}

int StatementQueue::send() {
  if (empty()) return 0;
  // The queue is emptied first: send_crc sends waiting statements ahead of
  // every other request.
  std::vector<std::byte> data;
  // Both batch_ and count_ are cleared before the request goes out: send_database_request goes
  // through send_crc, which calls send() again while empty() is false.
  data.swap(batch_);
  const std::size_t count = count_;
  const std::uint64_t first = first_waiting_;
  count_ = 0;
  protocol::store(std::span<std::byte>(data), kBatch.count.offset, static_cast<std::int16_t>(count));

  protocol::RequestRecord request = protocol::database_request_record(
      form_ == Form::kTyped ? protocol::kExecuteTypedStatements : protocol::kExecuteStatements, data);
  protocol::ReplyBuffer reply;
  const int result = send_database_request(request, reply);
  const std::span<const std::byte> answer = protocol::reply_data(reply);
  // With a failed request, every statement gets its status; otherwise each reads two bytes. For
  // example, with count 3 and a four-byte answer, statements 0 and 1 get their stored statuses and
  // statement 2 gets kCommunication.
  for (std::size_t i = 0; i < count; ++i) {
    // A reply without a status for the statement says it was not run.
    const int status = result != 0                  ? result
                       : 2 * i + 2 <= answer.size() ? protocol::load<std::int16_t>(answer, 2 * i)
                                                    : protocol::kCommunication;
    fail(first + i, status);
  }
  return result;
}

void StatementQueue::run_alone(std::uint64_t number, std::int32_t operation, std::vector<std::byte> data) {
  protocol::RequestRecord request = protocol::database_request_record(operation, data);
  protocol::ReplyBuffer reply;
  fail(number, send_database_request(request, reply));
}

void StatementQueue::fail(std::uint64_t number, int status) {
  if (status != 0) failures_.push_back({number, static_cast<std::int16_t>(status)});
}

std::vector<StatementFailure> StatementQueue::take_failures(std::uint64_t first) {
  // This expects failures_ to rise by number. For example, with failures numbered 2, 5 and 9 and
  // first 4, it takes 5 and 9 and keeps 2.
  const auto from = std::find_if(failures_.begin(), failures_.end(),
                                 [first](const StatementFailure& f) { return f.number >= first; });
  std::vector<StatementFailure> taken(from, failures_.end());
  failures_.erase(from, failures_.end());
  return taken;
}

void StatementQueue::abandon() {
  for (std::size_t i = 0; i < count_; ++i) fail(first_waiting_ + i, protocol::kCommunication);
  batch_.clear();
  count_ = 0;
}

}  // namespace vornel::client
