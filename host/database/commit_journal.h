#pragma once
// The commit point of a run on a PostgreSQL database without two-phase
// commit: before the host commits the run's transaction it records the
// transaction's id in a file the run driver named, synced, so that after a
// crash the driver can ask the server whether that transaction committed
// (pg_xact_status) and keep or put back the design file to match.
//
// The file holds one line: "transaction ID" (the id as the server writes
// it) or "transaction none" when the run changed nothing. It is made anew
// (O_EXCL) and never through a link: a file already there is refused.

#include <string>
#include <string_view>

namespace vornel::host::database {

// Writes the record and syncs it and its folder. Returns 0, or the errno of
// the step that failed (EEXIST when the file is there already).
[[nodiscard]] int write_commit_journal(const std::string& path, std::string_view transaction_id);

}  // namespace vornel::host::database
