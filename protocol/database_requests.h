#pragma once
// Fields of the database requests between the library and the host's
// database server: attaching (93) and the database request (176) with its
// operations (request_codes.h).

#include "protocol/field.h"
#include "protocol/request_codes.h"
#include "protocol/request_record.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vornel::protocol {

// Attach (93): a zero key attaches the sender, with its process group and
// process id; the client's queue key detaches it.
// On a detach (nonzero key) the process group word says how the client
// leaves: kDetachCompleted when it completed its work, so that a run that
// keeps its database changes only on completion keeps them; 0 otherwise.
inline constexpr std::int32_t kDetachCompleted = 1;
struct ServerAttachFields {
  Field<std::int32_t> key{16};
  Field<std::int32_t> process_group{20};
  Field<std::int32_t> process_id{24};
  std::size_t payload = 12;
};
inline constexpr ServerAttachFields kServerAttachFields{};

// Database request (176): the operation, the data length n and n data
// bytes. The reply's length field counts the result bytes from offset 24.
struct DatabaseRequestFields {
  Field<std::int32_t> operation{16};
  Field<std::int32_t> data_length{20};
  std::size_t data = 24;
  std::size_t payload_beyond_data = 11;  // payload length = n + 11
};
inline constexpr DatabaseRequestFields kDatabaseRequestFields{};

// Request 176 for `operation` with `data`.
inline RequestRecord database_request_record(std::int32_t operation, std::span<const std::byte> data) {
  const DatabaseRequestFields& fields = kDatabaseRequestFields;
  RequestRecord request(kDatabaseRequest, data.size() + fields.payload_beyond_data);
  request.put(fields.operation, operation);
  request.put(fields.data_length, static_cast<std::int32_t>(data.size()));
  request.put_bytes(fields.data, data);
  return request;
}

// The data of the operations with a fixed layout; offsets count from the
// start of the data (record offset 24).
struct GetFieldData {
  Field<std::int16_t> entity{0};
  Field<std::int32_t> mslink{4};
  Field<std::int16_t> column{8};
  std::size_t bytes = 12;
};
inline constexpr GetFieldData kGetFieldData{};

struct FieldNamesData {
  Field<std::int16_t> entity{0};
  Field<std::int16_t> width{2};
  Field<std::int16_t> count{4};
  std::size_t bytes = 6;
};
inline constexpr FieldNamesData kFieldNamesData{};

struct NullActiveData {
  Field<std::int16_t> entity{0};
  std::size_t bytes = 2;
};
inline constexpr NullActiveData kNullActiveData{};

// Statement batch (operation 101), our own: up to kMaxBatchedStatements
// statements, each run in turn as operation 3 runs it, whatever became of
// the ones before it. The data: the count, then the statements, each ended
// by a NUL, in no more than kMaxStatementBatchBytes. The reply's result:
// one 16-bit status per statement, in order; the reply's own status is 0
// when the batch was read, whatever its statements' statuses.
inline constexpr std::size_t kMaxBatchedStatements = 64;
inline constexpr std::size_t kMaxStatementBatchBytes = 16 * 1024;
struct StatementBatchData {
  Field<std::int16_t> count{0};
  std::size_t first_statement = 2;
};
inline constexpr StatementBatchData kStatementBatchData{};

// The field names reply: the name count, then one name per slot of the
// width asked for.
struct FieldNamesReply {
  Field<std::int16_t> count{24};
  std::size_t first_name = 26;
};
inline constexpr FieldNamesReply kFieldNamesReply{};

// The reply to attaching the active entity: a database user linkage of
// eight words (header, 0, user id, entity, mslink low, mslink high, two zero
// words; a user linkage is a whole number of 4-word units), padded with
// zeros to 32 bytes. Callers take 32 bytes and the first 18 of them as the
// linkage; its header says how many of those words it uses.
inline constexpr std::size_t kActiveLinkageWords = 9;
inline constexpr std::uint16_t kActiveLinkageLength = 8;
inline constexpr std::size_t kActiveReplyBytes = 32;

// db_getfld's value, NUL included, is never longer than this; the caller's
// text buffer must hold it.
inline constexpr std::size_t kFieldValueBytes = 256;

}  // namespace vornel::protocol
