#pragma once
// What the database server's statuses mean, each a code of the status table
// so that every client can print a text for it.

#include "protocol/status.h"

#include <sqlite3.h>

namespace vornel::host::database {

inline constexpr int kDbOk = protocol::kSuccess;
// The client has not attached, or no database is connected.
inline constexpr int kDbNotAttached = protocol::kNoDatabaseServer;
// An operation number the server does not know, or request data too short.
inline constexpr int kDbUnknownOperation = protocol::kNonexistentRequest;
// The database file is missing or is not a database.
inline constexpr int kDbCannotOpen = protocol::kFileRead;
// The statement text is not one valid statement for this database
// (syntax, unknown table or column, a column number out of range).
inline constexpr int kDbInvalidStatement = protocol::kInvalidOutputField;
// The statement was valid but could not be applied (constraint, locked,
// read-only, disk full, I/O).
inline constexpr int kDbWriteFailed = protocol::kFileWrite;
// No catalog entry for the entity number or table.
inline constexpr int kDbUnknownEntity = protocol::kBadFileSlot;
// No row with that mslink.
inline constexpr int kDbNoSuchRow = protocol::kAtEndOfFile;

// The status for an SQLite result code other than OK, ROW and DONE.
inline int status_for_sqlite(int code) {
  switch (code & 0xFF) {
    case SQLITE_ERROR:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
    case SQLITE_AUTH:
      return kDbInvalidStatement;
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
      return kDbCannotOpen;
    default:
      return kDbWriteFailed;
  }
}

}  // namespace vornel::host::database
