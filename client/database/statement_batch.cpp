/*
 * Runs text and typed statements through the connection's statement queue. The run-now forms add
 * their statements, send the queue and then collect the failures numbered from their own first
 * statement. The queued forms only hand back the number.
 */
#include <algorithm>

#include "client/connection/host_connection.h"
#include "client/database/database.h"
#include "client/database/database_exchange.h"
#include "client/session/session.h"
#include "protocol/status.h"

namespace vornel::client {

int db_execute_statements(std::span<const std::string> statements, std::span<std::int16_t> statuses) {
  // Only as many statements as both spans hold are run, and the extra entries of the longer span
  // are ignored.
  const std::size_t count = std::min(statements.size(), statuses.size());
  if (!server_attached()) {
    std::fill_n(statuses.begin(), count, static_cast<std::int16_t>(protocol::kNoDatabaseServer));
    // An empty input returns 0 even when not attached.
    return count == 0 ? 0 : protocol::kNoDatabaseServer;
  }
  StatementQueue& queue = connection_state().statements;
  // The number the first added statement receives. A failure's number minus this gives its index:
  // with first 40, a failure numbered 42 sets statuses[2].
  const std::uint64_t first = queue.next_number();
  // Statuses start at 0 because only failures come back from the queue.
  std::fill_n(statuses.begin(), count, std::int16_t{0});
  for (std::size_t i = 0; i < count; ++i) static_cast<void>(queue.add(statements[i]));
  static_cast<void>(queue.send());
  for (const StatementFailure& failure : queue.take_failures(first))
    statuses[static_cast<std::size_t>(failure.number - first)] = failure.status;
  const auto failed = std::find_if(statuses.begin(), statuses.begin() + static_cast<std::ptrdiff_t>(count),
                                   [](std::int16_t status) { return status != 0; });
  // Returns the first nonzero status in statement order, not the first failure reported.
  return failed == statuses.begin() + static_cast<std::ptrdiff_t>(count) ? 0 : *failed;
}

int db_queue_statement(const std::string& statement, std::uint64_t* number) {
  if (!server_attached()) return protocol::kNoDatabaseServer;
  *number = connection_state().statements.add(statement);
  return 0;
}

int db_execute_typed(const protocol::TypedStatement& statement, std::int16_t* status) {
  if (!server_attached()) return setstat(status, protocol::kNoDatabaseServer);
  StatementQueue& queue = connection_state().statements;
  const std::uint64_t number = queue.add(statement);
  static_cast<void>(queue.send());
  const std::vector<StatementFailure> failures = queue.take_failures(number);
  return setstat(status, failures.empty() ? 0 : failures.front().status);
}

int db_queue_typed_statement(const protocol::TypedStatement& statement, std::uint64_t* number) {
  if (!server_attached()) return protocol::kNoDatabaseServer;
  *number = connection_state().statements.add(statement);
  return 0;
}

std::vector<StatementFailure> db_sync_statements() {
  StatementQueue& queue = connection_state().statements;
  static_cast<void>(queue.send());
  return queue.take_failures();
}

}  // namespace vornel::client
