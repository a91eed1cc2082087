/*
 * Serves database operation requests from attached clients. The sender must be attached. The
 * operation code then picks a server call, which gets the request's data clipped to the record.
 * Every reply goes through answer, which sets the status and keeps the result bytes and length
 * field only on success. Helpers build the fixed result layouts: a zero-padded active-entity
 * linkage, a field value with its NUL, slotted field names, and one 16-bit status per batched
 * statement. Short fixed-layout data and unknown codes both answer kDbUnknownOperation. Unparsable
 * batches answer kDbInvalidStatement.
 */
#include "format/linkages.h"
#include "host/database/database_status.h"
#include "host/requests/handlers.h"
#include "protocol/database_requests.h"
#include "protocol/request_codes.h"
#include "protocol/request_record.h"
#include "protocol/typed_statement.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace vornel::host::requests {

namespace {

using database::DatabaseServer;

// Bytes the reply buffer holds after its data offset; names_reply uses this to bound how many name
// slots it writes.
constexpr std::size_t kReplyRoom = protocol::kReplyBufferBytes - protocol::kReplyDataOffset;
constexpr const protocol::DatabaseRequestFields& kFields = protocol::kDatabaseRequestFields;

// The request's data: n bytes, held within the record.
std::span<const std::byte> request_data(std::span<const std::byte> request) {
  // A record ending at or before the data offset has no data; returning early keeps subspan from
  // starting past the end.
  if (request.size() <= kFields.data) return {};
  const auto n = kFields.data_length.load(request);
  const std::size_t available = request.size() - kFields.data;
  // A zero or negative length gives empty data, and a length beyond the record is clipped to what
  // arrived: n = 100 with 40 bytes available gives 40.
  const std::size_t length = n <= 0 ? 0 : std::min(static_cast<std::size_t>(n), available);
  return request.subspan(kFields.data, length);
}

// The NUL-terminated text of the data (the whole data without a NUL).
std::string_view data_text(std::span<const std::byte> data) { return protocol::load_text(data, 0, data.size()); }

// On any failure status the result is dropped, so the length field is 0 and no partial result
// leaves the host; on success the vector is moved into the reply.
void answer(Reply& reply, int status, std::vector<std::byte> result = {}) {
  reply.set_status(status);
  if (status != database::kDbOk) result.clear();
  reply.set_length_field(static_cast<std::int32_t>(result.size()));
  reply.data() = std::move(result);
}

// The database user linkage of the active entity, padded to the reply's size.
std::vector<std::byte> linkage_reply(const database::EntityLinkage& linkage) {
  const auto entity = static_cast<std::uint16_t>(linkage.entity);
  const auto mslink = static_cast<std::uint32_t>(linkage.mslink);
  // Word 0 carries the user-data linkage bit with the linkage length minus one, and mslink is
  // split low half first: 0x00012345 gives 0x2345 then 0x0001.
  const std::array<std::uint16_t, protocol::kActiveLinkageWords> words{
      static_cast<std::uint16_t>(format::kUserDataLinkageBit | (protocol::kActiveLinkageLength - 1)),
      0,
      format::kDatabaseUserId,
      entity,
      static_cast<std::uint16_t>(mslink & 0xFFFF),
      static_cast<std::uint16_t>(mslink >> 16),
      0,
      0,
      0};
  std::vector<std::byte> bytes(protocol::kActiveReplyBytes);
  std::memcpy(bytes.data(), words.data(), sizeof words);
  return bytes;
}

// The value and its NUL, cut to what db_getfld's caller holds.
std::vector<std::byte> field_reply(const std::string& value) {
  // At most kFieldValueBytes - 1 characters are kept; the extra zero-initialised byte of the
  // vector is the terminating NUL.
  const std::size_t kept = std::min(value.size(), protocol::kFieldValueBytes - 1);
  std::vector<std::byte> bytes(kept + 1);
  std::memcpy(bytes.data(), value.data(), kept);
  return bytes;
}

// The name count, then one name per slot of `width` bytes: at most `count`
// names, each cut to width - 1 characters, and never past the reply buffer.
std::vector<std::byte> names_reply(const std::vector<std::string>& names, int width, int count) {
  std::size_t slots = 0;
  if (width > 0 && count > 0) {
    // Slots that fit after the 2-byte count: with 1000 bytes of room and a width of 32, (1000 - 2)
    // / 32 = 31 names at most. The width > 0 test keeps this from dividing by zero.
    const std::size_t fit = (kReplyRoom - 2) / static_cast<std::size_t>(width);
    slots = std::min({names.size(), static_cast<std::size_t>(count), fit});
  }
  // A negative width sizes slots as 0 bytes; slots is already 0 in that case, so only the count is
  // written.
  const auto slot_width = static_cast<std::size_t>(std::max(width, 0));
  // The reply's fields, counted from the start of its data.
  const protocol::FieldNamesReply& fields = protocol::kFieldNamesReply;
  // Protocol offsets count from the start of the whole reply, so kReplyDataOffset is subtracted to
  // index the data vector.
  const std::size_t first = fields.first_name - protocol::kReplyDataOffset;
  std::vector<std::byte> bytes(first + slots * slot_width);
  protocol::store(std::span<std::byte>(bytes), fields.count.offset - protocol::kReplyDataOffset,
                  static_cast<std::int16_t>(slots));
  for (std::size_t i = 0; i < slots; ++i)
    protocol::store_text(std::span<std::byte>(bytes), first + i * slot_width, slot_width, names[i]);
  return bytes;
}

// The statements of a batch: the count asked for, each ended by its NUL
// within the data. nullopt when the data holds fewer or more than it says
// or more than a batch may.
std::optional<std::vector<std::string_view>> batch_statements(std::span<const std::byte> data) {
  const protocol::StatementBatchData& fields = protocol::kStatementBatchData;
  // Data shorter than the first statement's offset cannot even hold the count.
  if (data.size() < fields.first_statement) return std::nullopt;
  const std::int16_t count = fields.count.load(data);
  if (count < 0 || static_cast<std::size_t>(count) > protocol::kMaxBatchedStatements) return std::nullopt;
  std::vector<std::string_view> statements;
  const char* text = reinterpret_cast<const char*>(data.data());
  std::size_t at = fields.first_statement;
  // Each statement runs from `at` to the next NUL found by memchr. If no NUL remains before a
  // statement is found, the data is rejected. The views point into the request's bytes, so they
  // last only as long as the request.
  while (statements.size() < static_cast<std::size_t>(count)) {
    const void* end = std::memchr(text + at, '\0', data.size() - at);
    if (end == nullptr) return std::nullopt;
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(end) - (text + at));
    statements.emplace_back(text + at, length);
    // Skips the statement and its NUL: for "ab\0c\0" with count 2, the first view is "ab", at
    // advances by 3, and the second view is "c".
    at += length + 1;
  }
  return statements;
}

// Writes one int16 per statement, in order, statement i at byte 2 * i; each status is narrowed to
// 16 bits.
std::vector<std::byte> statuses_reply(std::span<const int> statuses) {
  std::vector<std::byte> bytes(2 * statuses.size());
  for (std::size_t i = 0; i < statuses.size(); ++i)
    protocol::store(std::span<std::byte>(bytes), 2 * i, static_cast<std::int16_t>(statuses[i]));
  return bytes;
}

// Fixed-layout operations need their whole data.
bool holds(std::span<const std::byte> data, std::size_t bytes) { return data.size() >= bytes; }

}  // namespace

// Database operations: the server's status, and for some operations a
// result from offset 24 whose size is the reply's length field.
void database_request(HostSession& session, std::span<const std::byte> request, Reply& reply) {
  DatabaseServer& server = session.database;
  // An unattached sender is refused before any of its data is read.
  if (!server.client_attached(static_cast<pid_t>(protocol::kRecordSender.load(request)))) {
    answer(reply, database::kDbNotAttached);
    return;
  }
  const std::span<const std::byte> data = request_data(request);

  switch (kFields.operation.load(request)) {
    case protocol::kExecuteStatement:
      return answer(reply, server.execute(data_text(data)));
    case protocol::kExecuteStatements: {
      const auto statements = batch_statements(data);
      if (!statements) return answer(reply, database::kDbInvalidStatement);
      // Statuses start as kDbOk and the server overwrites them per statement. The reply's own
      // status is kDbOk even when some statements fail, so callers must read the per-statement
      // statuses.
      std::vector<int> statuses(statements->size(), database::kDbOk);
      server.execute_batch(*statements, statuses);
      return answer(reply, database::kDbOk, statuses_reply(statuses));
    }
    case protocol::kExecuteTypedStatement: {
      std::size_t at = 0;
      const auto statement = protocol::read_typed_statement(data, at);
      if (!statement) return answer(reply, database::kDbInvalidStatement);
      int status = database::kDbOk;
      // A single typed statement goes through the batch entry point as a one-element span, with a
      // one-element status span beside it.
      server.execute_typed(std::span(&*statement, 1), std::span(&status, 1));
      return answer(reply, status);
    }
    case protocol::kExecuteTypedStatements: {
      const auto statements = protocol::read_typed_batch(data);
      if (!statements) return answer(reply, database::kDbInvalidStatement);
      std::vector<int> statuses(statements->size(), database::kDbOk);
      server.execute_typed(*statements, statuses);
      return answer(reply, database::kDbOk, statuses_reply(statuses));
    }
    case protocol::kConnectDatabase:
      return answer(reply, server.connect(data_text(data)));
    case protocol::kMakeActive:
      return answer(reply, server.make_active(data_text(data)));
    case protocol::kLinkageMode:
      return answer(reply, server.set_linkage_mode(data_text(data)));
    case protocol::kAttachActive: {
      database::EntityLinkage linkage;
      const int status = server.attach_active(linkage);
      return answer(reply, status, status == database::kDbOk ? linkage_reply(linkage) : std::vector<std::byte>{});
    }
    case protocol::kNullActive: {
      const protocol::NullActiveData& fields = protocol::kNullActiveData;
      // A short record breaks out of the switch and is answered as an unknown operation below.
      if (!holds(data, fields.bytes)) break;
      return answer(reply, server.null_active(fields.entity.load(data)));
    }
    case protocol::kGetField: {
      const protocol::GetFieldData& fields = protocol::kGetFieldData;
      if (!holds(data, fields.bytes)) break;
      std::string value;
      const int status =
          server.field(fields.entity.load(data), fields.mslink.load(data), fields.column.load(data), value);
      // field_reply is built even on failure; answer then discards it.
      return answer(reply, status, field_reply(value));
    }
    case protocol::kFieldNames: {
      const protocol::FieldNamesData& fields = protocol::kFieldNamesData;
      if (!holds(data, fields.bytes)) break;
      std::vector<std::string> names;
      const int status = server.field_names(fields.entity.load(data), names);
      return answer(reply, status, names_reply(names, fields.width.load(data), fields.count.load(data)));
    }
    default:
      break;
  }
  // Reached by unknown codes and by fixed-layout operations whose data is too short.
  answer(reply, database::kDbUnknownOperation);
}

}  // namespace vornel::host::requests
