#include "client/database/database.h"
#include "client/database/database_exchange.h"
#include "protocol/database_requests.h"
#include "protocol/request_codes.h"
#include "protocol/status.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vornel::client {

namespace {

constexpr const protocol::StatementBatchData& kBatch = protocol::kStatementBatchData;

// The statement alone, as db_std_request sends it.
std::int16_t run_one(const std::string& statement) {
  std::vector<char> buffer(std::max(statement.size() + 1, protocol::kActiveReplyBytes), '\0');
  std::memcpy(buffer.data(), statement.data(), statement.size());
  const std::int32_t operation = protocol::kExecuteStatement;
  auto length = static_cast<std::int32_t>(statement.size() + 1);
  std::int16_t status = 0;
  db_std_request(buffer.data(), &operation, &length, &status);
  return status;
}

// Statements [first, end) in one request; their statuses, or the
// request's status for each when it failed.
void run_batch(std::span<const std::string> statements, std::size_t first, std::size_t end,
               std::span<std::int16_t> statuses) {
  std::vector<std::byte> data(kBatch.first_statement);
  protocol::store(std::span<std::byte>(data), kBatch.count.offset, static_cast<std::int16_t>(end - first));
  for (std::size_t i = first; i < end; ++i) {
    const auto* text = reinterpret_cast<const std::byte*>(statements[i].c_str());
    data.insert(data.end(), text, text + statements[i].size() + 1);
  }
  protocol::ReplyBuffer reply;
  const int result = database_request(protocol::kExecuteStatements, data, reply);
  const std::span<const std::byte> answer = result_bytes(reply);
  for (std::size_t i = first; i < end; ++i) {
    const std::size_t at = 2 * (i - first);
    // A reply without a status for the statement says it was not run.
    statuses[i] = result != 0               ? static_cast<std::int16_t>(result)
                  : at + 2 <= answer.size() ? protocol::load<std::int16_t>(answer, at)
                                            : static_cast<std::int16_t>(protocol::kCommunication);
  }
}

}  // namespace

int db_execute_statements(std::span<const std::string> statements, std::span<std::int16_t> statuses) {
  const std::size_t count = std::min(statements.size(), statuses.size());
  std::size_t first = 0;
  while (first < count) {
    // A statement too long for a batch goes by itself.
    if (statements[first].size() + 1 + kBatch.first_statement > protocol::kMaxStatementBatchBytes) {
      statuses[first] = run_one(statements[first]);
      ++first;
      continue;
    }
    std::size_t end = first;
    std::size_t bytes = kBatch.first_statement;
    while (end < count && end - first < protocol::kMaxBatchedStatements &&
           bytes + statements[end].size() + 1 <= protocol::kMaxStatementBatchBytes)
      bytes += statements[end++].size() + 1;
    run_batch(statements, first, end, statuses);
    first = end;
  }
  const auto failed = std::find_if(statuses.begin(), statuses.begin() + static_cast<std::ptrdiff_t>(count),
                                   [](std::int16_t status) { return status != 0; });
  return failed == statuses.begin() + static_cast<std::ptrdiff_t>(count) ? 0 : *failed;
}

}  // namespace vornel::client
