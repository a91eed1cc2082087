#pragma once
// Statements whose statuses the caller does not need at once, gathered and
// sent to the host's database server in batch requests (176, operation
// 101). A batch goes ahead of any other request that may depend on the
// database (all but those on design elements alone), so the host serves
// the statements in the caller's order among those; it also goes when the
// next statement would not fit and whenever the caller syncs. Each
// statement is numbered as it is queued; failures are kept by number until
// the caller takes them.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "protocol/typed_statement.h"

namespace vornel::client {

struct StatementFailure {
  std::uint64_t number = 0;
  std::int16_t status = 0;
  friend bool operator==(const StatementFailure&, const StatementFailure&) = default;
};

class StatementQueue {
 public:
  bool empty() const { return count_ == 0; }
  // The number the next statement queued gets.
  std::uint64_t next_number() const { return next_number_; }
  // Queues `statement` and returns its number. A waiting batch that cannot
  // take it is sent first; a statement too long for any batch is sent by
  // itself at once, as operation 3 sends one.
  std::uint64_t add(std::string_view statement);
  // The same for a statement as its shape and typed values; a batch holds
  // statements of one form, so a waiting batch of texts goes first.
  std::uint64_t add(const protocol::TypedStatement& statement);
  // Sends what waits and waits for the reply; failures are kept. 0, or the
  // request's status (then every statement of the batch failed with it).
  int send();
  // The failures kept of the statements numbered `first` or later, in
  // order; they are not kept after.
  std::vector<StatementFailure> take_failures(std::uint64_t first = 0);
  // The connection is gone: what waits fails with 925, unsent.
  void abandon();

 private:
  enum class Form { kText, kTyped };
  void fail(std::uint64_t number, int status);
  // Sends the waiting batch when it cannot take `bytes` more of `form`, and
  // starts a new one when none waits; false when the statement is too long
  // for any batch (it is then to be sent alone).
  bool make_room(Form form, std::size_t bytes, std::uint64_t number);
  void run_alone(std::uint64_t number, std::int32_t operation, std::vector<std::byte> data);

  Form form_ = Form::kText;
  std::vector<std::byte> batch_;  // the waiting batch's data: count, then statements
  std::size_t count_ = 0;
  std::uint64_t first_waiting_ = 0;
  std::uint64_t next_number_ = 0;
  std::vector<StatementFailure> failures_;
};

}  // namespace vornel::client
