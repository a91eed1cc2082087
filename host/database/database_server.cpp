/*
 * Keeps one backend, chosen by the connect name, and shares it among the attached clients. Each
 * request goes through ready() so the backend can drop cached state, and write refusals pass
 * through told() so the first one per connection is reported on standard error. The last client's
 * detach decides what becomes of the work: finish() keeps it, while disconnect() drops the backend
 * along with the active entity and the linkage mode. With a commit journal set, the transaction id
 * is recorded before the work is kept.
 */
#include "host/database/database_server.h"

#include "host/database/commit_journal.h"
#include "host/database/database_name.h"
#include "host/database/database_status.h"
#include "host/database/postgres_backend.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace vornel::host::database {

namespace {

// The top of the range an existing mslink may take when attach_active answers it as it stands.
constexpr std::int64_t kLargestLinkable = 0xFFFFFFFF;

// A database's name for messages: a connection URI loses its user,
// password and options, and keeps its database.
std::string shown_name(std::string_view name) {
  if (!names_postgres_database(name)) return std::string(name);
  name = name.substr(0, name.find('?'));
  const auto slash = name.rfind('/');
  return slash == std::string_view::npos ? std::string(name) : std::string(name.substr(slash + 1));
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

void DatabaseServer::attach_client(pid_t client) {
  if (!client_attached(client)) clients_.push_back(client);
}

int DatabaseServer::detach_client(pid_t client, bool completed) {
  auto found = std::find(clients_.begin(), clients_.end(), client);
  if (found == clients_.end()) return kDbNotAttached;
  clients_.erase(found);
  if (!clients_.empty()) return kDbOk;
  // Reached only when the last client leaves: without a journal the work is kept whatever
  // `completed` says.
  if (!keeps_only_completed_work()) return finish();
  if (completed) return finish_recorded();
  // Work that did not complete is not kept: the run driver puts the design
  // file back to match.
  disconnect();
  return kDbOk;
}

int DatabaseServer::finish_recorded() {
  if (!backend_) return kDbOk;
  std::string id;
  // transaction_id() settles pending statements, so a refused one surfaces here before anything is
  // recorded. Any failure, including a journal file that already exists, disconnects and rolls the
  // work back instead of committing it unrecorded.
  int status = told(backend_->transaction_id(id));
  if (status == kDbOk && write_commit_journal(commit_journal_, id) != 0) status = kDbWriteFailed;
  if (status != kDbOk) {
    disconnect();
    return status;
  }
  return finish();
}

bool DatabaseServer::client_attached(pid_t client) const {
  return std::find(clients_.begin(), clients_.end(), client) != clients_.end();
}

// A short name (the joiner's database name holds 31 characters) names a
// database on the PostgreSQL server when one is set and no file has that
// name.
bool DatabaseServer::names_server_database(std::string_view name) const {
  if (postgres_server_.empty() || name.empty()) return false;
  std::error_code error;
  // The error_code overload does not throw; when the check itself fails, exists gives false and
  // the name counts as a server database.
  return !std::filesystem::exists(std::filesystem::path(name), error);
}

void DatabaseServer::set_sqlite_path(std::string name, std::string path) {
  // Either part empty clears both, so a half-set alias never matches.
  if (name.empty() || path.empty()) name.clear(), path.clear();
  sqlite_alias_ = std::move(name);
  sqlite_path_ = std::move(path);
}

int DatabaseServer::connect(std::string_view name, Locking locking) {
  // The old database is finished, and its status dropped, before the new one is tried, so a failed
  // connect leaves none connected.
  static_cast<void>(finish());
  std::unique_ptr<DatabaseBackend> backend;
  int status;
  if (!sqlite_alias_.empty() && name == sqlite_alias_)
    status = SqliteBackend::open(sqlite_path_, locking, backend);
  else if (names_postgres_database(name))
    status = PostgresBackend::open(name, {}, backend);
  else if (names_server_database(name))
    status = PostgresBackend::open(postgres_server_, std::string(name), backend);
  else
    status = SqliteBackend::open(name, locking, backend);
  if (status != kDbOk) return status;
  backend_ = std::move(backend);
  // The alias is shown as its path, and a URI as its database alone.
  connected_name_ = !sqlite_alias_.empty() && name == sqlite_alias_ ? sqlite_path_ : shown_name(name);
  refusal_told_ = false;
  return kDbOk;
}

int DatabaseServer::told(int status) {
  // Only the first kDbWriteFailed of a connection is told; connect resets the flag.
  if (status != kDbWriteFailed || refusal_told_ || !backend_) return status;
  refusal_told_ = true;
  std::string reason = backend_->refusal_reason();
  if (reason.empty()) reason = "no reason given";
  std::fprintf(stderr, "dgnhost: database %s refused a write: %s\n", connected_name_.c_str(), reason.c_str());
  std::fflush(stderr);
  return status;
}

int DatabaseServer::finish() {
  // The backend is dropped even when finishing fails.
  const int status = backend_ ? told(backend_->finish()) : kDbOk;
  disconnect();
  return status;
}

void DatabaseServer::disconnect() {
  backend_.reset();
  active_ = {};
  mode_ = LinkageMode::kSameRow;
}

// Most request methods come through here; null_active and set_linkage_mode use backend_ directly
// and skip between_requests.
DatabaseBackend* DatabaseServer::ready() {
  if (backend_) backend_->between_requests();
  return backend_.get();
}

int DatabaseServer::execute(std::string_view sql) {
  DatabaseBackend* backend = ready();
  return backend ? told(backend->execute(sql)) : kDbNotAttached;
}

void DatabaseServer::execute_batch(std::span<const std::string_view> statements, std::span<int> statuses) {
  run_batch(statuses, [&](DatabaseBackend& backend) { backend.execute_batch(statements, statuses); });
}

void DatabaseServer::execute_typed(std::span<const protocol::TypedStatement> statements, std::span<int> statuses) {
  run_batch(statuses, [&](DatabaseBackend& backend) { backend.execute_typed(statements, statuses); });
}

void DatabaseServer::run_batch(std::span<int> statuses, const std::function<void(DatabaseBackend&)>& run) {
  DatabaseBackend* backend = ready();
  if (backend == nullptr) {
    std::fill(statuses.begin(), statuses.end(), kDbNotAttached);
    return;
  }
  run(*backend);
  // Each status goes through told, so a batch reports at most the connection's first refusal.
  for (const int status : statuses) told(status);
}

int DatabaseServer::make_active(std::string_view select_sql) {
  DatabaseBackend* backend = ready();
  if (!backend) return kDbNotAttached;
  int entity = 0;
  std::int64_t mslink = 0;
  if (int status = backend->select_row(select_sql, entity, mslink); status != kDbOk) return status;
  // The active entity changes only on success; a failed select leaves the previous one in place.
  active_ = {true, entity, mslink};
  return kDbOk;
}

int DatabaseServer::null_active(int entity) {
  if (!backend_) return kDbNotAttached;
  if (int status = backend_->check_entity(entity); status != kDbOk) return status;
  active_ = {true, entity, 0};
  return kDbOk;
}

int DatabaseServer::set_linkage_mode(std::string_view mode) {
  if (!backend_) return kDbNotAttached;
  const std::string word = trimmed(mode);
  if (strcasecmp(word.c_str(), "NEW") == 0)
    mode_ = LinkageMode::kNewRow;
  else if (strcasecmp(word.c_str(), "DUPLICATE") == 0)
    mode_ = LinkageMode::kSameRow;
  else
    return kDbInvalidStatement;
  return kDbOk;
}

int DatabaseServer::attach_active(EntityLinkage& linkage) {
  DatabaseBackend* backend = ready();
  if (!backend) return kDbNotAttached;
  if (!active_.set) return kDbUnknownEntity;
  std::int64_t mslink = active_.mslink;
  // Example: active {entity 7, mslink 0} adds an empty row, since copy_from is 0. Active {7, 12}
  // in NEW mode adds a copy of row 12, and in DUPLICATE mode row 12 itself is answered once it is
  // found in the table.
  if (mslink == 0 || mode_ == LinkageMode::kNewRow) {
    if (int status = told(backend->add_row(active_.entity, active_.mslink, mslink)); status != kDbOk) return status;
  } else {
    if (int status = backend->has_row(active_.entity, mslink); status != kDbOk) return status;
    // The range check applies only to an existing row; a new row's mslink comes from add_row.
    if (mslink < 0 || mslink > kLargestLinkable) return kDbInvalidStatement;
  }
  linkage = {active_.entity, mslink};
  return kDbOk;
}

int DatabaseServer::field(int entity, std::int64_t mslink, int column, std::string& value) {
  DatabaseBackend* backend = ready();
  return backend ? backend->field(entity, mslink, column, value) : kDbNotAttached;
}

int DatabaseServer::field_names(int entity, std::vector<std::string>& names) {
  DatabaseBackend* backend = ready();
  return backend ? backend->field_names(entity, names) : kDbNotAttached;
}

}  // namespace vornel::host::database
