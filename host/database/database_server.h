#pragma once
// The host's database server: one database, connected by name, kept open
// while clients are attached. The name chooses the database: an SQLite file
// (each statement its own transaction) or a PostgreSQL database (all the
// clients' statements one transaction, kept when the last client detaches).
// An active entity per server answers the linkage requests.

#include "host/database/database_backend.h"
#include "host/database/sqlite_backend.h"

#include <sys/types.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vornel::host::database {

enum class LinkageMode {
  kSameRow,  // attaching answers the active row itself
  kNewRow,   // attaching answers a new row copied from the active one
};

struct ActiveEntity {
  bool set = false;
  int entity = 0;
  std::int64_t mslink = 0;  // 0: the null record
};

struct EntityLinkage {
  int entity = 0;
  std::int64_t mslink = 0;
};

class DatabaseServer {
 public:
  // A run driver's commit journal (commit_journal.h): with a path set, what
  // the clients changed is kept only when the last one detaches as having
  // completed its work, and the transaction's id is recorded there first;
  // any other last detach rolls it back. Empty: kept at every last detach.
  void set_commit_journal(std::string path) { commit_journal_ = std::move(path); }
  bool keeps_only_completed_work() const { return !commit_journal_.empty(); }
  // A PostgreSQL connection URI: a database name that is not a URI and not
  // an existing file names a database on that URI's server. Empty: none.
  void set_postgres_server(std::string uri) { postgres_server_ = std::move(uri); }
  // An SQLite file's path under a short name (the joiner's database name
  // holds 31 characters): connecting exactly that name opens that path, and
  // every other name is read as before. An empty name or path sets none.
  void set_sqlite_path(std::string name, std::string path);

  // Clients by process id; the database closes when the last one leaves,
  // keeping what they changed (see set_commit_journal).
  void attach_client(pid_t client);
  // 0, kDbNotAttached when the client was not attached, or the status of
  // keeping the changes when it was the last. `completed`: the client says
  // it completed its work.
  [[nodiscard]] int detach_client(pid_t client, bool completed = false);
  bool client_attached(pid_t client) const;

  // Connects the database `name`: an existing SQLite file, or a PostgreSQL
  // connection URI. A database connected before is finished first.
  [[nodiscard]] int connect(std::string_view name, Locking locking = Locking::kExclusive);
  // Closes the database, keeping what it changed.
  [[nodiscard]] int finish();
  // Closes the database without keeping more than it kept already: on
  // PostgreSQL the open transaction is rolled back.
  void disconnect();
  bool connected() const { return backend_ != nullptr; }

  // Runs one statement to its end.
  [[nodiscard]] int execute(std::string_view sql);
  // Runs each statement to its end, in order: statuses[i] is
  // statements[i]'s status. The spans are of one length.
  void execute_batch(std::span<const std::string_view> statements, std::span<int> statuses);
  // The same for statements as their shapes and typed values.
  void execute_typed(std::span<const protocol::TypedStatement> statements, std::span<int> statuses);
  // The row the select statement finds becomes the active entity.
  [[nodiscard]] int make_active(std::string_view select_sql);
  // The null record of the entity's table becomes the active entity.
  [[nodiscard]] int null_active(int entity);
  // "NEW" or "DUPLICATE", in any case.
  [[nodiscard]] int set_linkage_mode(std::string_view mode);
  // The linkage of the active entity; a null active entity, or the new
  // linkage mode, makes a new row with the catalog's next mslink.
  [[nodiscard]] int attach_active(EntityLinkage& linkage);
  // Column `column` (from 1) of row `mslink` of the entity's table.
  [[nodiscard]] int field(int entity, std::int64_t mslink, int column, std::string& value);
  [[nodiscard]] int field_names(int entity, std::vector<std::string>& names);

  const ActiveEntity& active() const { return active_; }
  LinkageMode linkage_mode() const { return mode_; }

 private:
  // The backend, ready for a request; nullptr when none is connected.
  DatabaseBackend* ready();
  // Runs a batch on the ready backend, whose statuses `run` sets; every
  // status kDbNotAttached without one.
  void run_batch(std::span<int> statuses, const std::function<void(DatabaseBackend&)>& run);
  // `status`; the first refused write of a connection is told on standard
  // error with the database's own reason, once (the client tells how many).
  int told(int status);
  bool names_server_database(std::string_view name) const;

  std::unique_ptr<DatabaseBackend> backend_;
  // Records the transaction's id in the commit journal, then keeps it.
  [[nodiscard]] int finish_recorded();

  std::string commit_journal_;
  std::string connected_name_;  // as shown: a URI without its user and options
  bool refusal_told_ = false;
  std::string postgres_server_;
  std::string sqlite_alias_;
  std::string sqlite_path_;
  ActiveEntity active_;
  LinkageMode mode_ = LinkageMode::kSameRow;
  std::vector<pid_t> clients_;
};

}  // namespace vornel::host::database
