#pragma once
// Database requests through the design host: attaching to its database
// server, standard requests (connect, statements, active entities), null
// records, field values and column names. Every operation takes its
// arguments by address, stores its status in the last argument and returns
// it; output arguments are written only on status 0.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/connection/statement_queue.h"
#include "protocol/typed_statement.h"

namespace vornel::client {

// Attaches this process to the host's database server (request 93).
int db_server_attach(std::int16_t* status);
// Detaches; 994 without a request when not attached.
int db_server_detach(std::int16_t* status);
// Detaches as a client that completed its work: a host that keeps a run's
// database changes only on completion keeps them (or answers why not).
int db_server_detach_completed(std::int16_t* status);

// Sends the first *length bytes of buffer with `operation` (request 176).
// On status 0, *length becomes the count of result bytes and they are
// copied into buffer, which must hold max(*length, 32) bytes: the host
// answers operation 10 with 32 bytes and the others with none.
int db_std_request(char* buffer, const std::int32_t* operation, std::int32_t* length, std::int16_t* status);

// Runs the statements in order, each as db_std_request runs one (operation
// 3), whatever became of the ones before it, in as few requests as hold
// them (operation 101): statuses[i] becomes statements[i]'s status. The
// spans are of one length. Returns 0, or the first status other than 0.
int db_execute_statements(std::span<const std::string> statements, std::span<std::int16_t> statuses);

// Queues a statement that runs as db_execute_statements runs one, for a
// caller that needs its status only later: queued statements go in batch
// requests before the next request that is not on design elements alone
// (database requests, detaching, closing), when a batch is full, and at
// db_sync_statements. *number becomes the number by which a failure
// names it. Returns 0, or 994 without queuing when not attached.
int db_queue_statement(const std::string& statement, std::uint64_t* number);

// A statement as its shape and typed values (protocol/typed_statement.h),
// which the host binds: run and waited for, as db_std_request runs a text
// (the status), or queued as db_queue_statement queues one.
int db_execute_typed(const protocol::TypedStatement& statement, std::int16_t* status);
int db_queue_typed_statement(const protocol::TypedStatement& statement, std::uint64_t* number);

// Sends the queued statements that wait and gives the failures of all
// queued so far, in order; none are kept after.
std::vector<StatementFailure> db_sync_statements();

// A null active entity for the table of `entity` (operation 32).
int db_nulrec(const std::int16_t* entity, std::int16_t* status);

// Column `column` (from 1) of row `mslink` of the table of `entity`, as
// NUL-terminated text; `text` must hold protocol::kFieldValueBytes (256).
int db_getfld(const std::int16_t* entity, const std::int32_t* mslink, const std::int16_t* column, char* text,
              std::int16_t* status);

// Column names of the table of `entity` into `count` slots of `width` bytes
// each; slots past the table's last column are left empty.
int db_fldname(const std::int16_t* entity, const std::int16_t* width, const std::int16_t* count, char* names,
               std::int16_t* status);

}  // namespace vornel::client
