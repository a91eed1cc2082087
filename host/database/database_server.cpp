#include "host/database/database_server.h"

#include "host/database/database_name.h"
#include "host/database/database_status.h"
#include "host/database/postgres_backend.h"

#include <strings.h>
#include <algorithm>
#include <filesystem>

namespace vornel::host::database {

namespace {

constexpr std::int64_t kLargestLinkable = 0xFFFFFFFF;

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

int DatabaseServer::detach_client(pid_t client) {
  auto found = std::find(clients_.begin(), clients_.end(), client);
  if (found == clients_.end()) return kDbNotAttached;
  clients_.erase(found);
  if (clients_.empty()) return finish();
  return kDbOk;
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
  return !std::filesystem::exists(std::filesystem::path(name), error);
}

void DatabaseServer::set_sqlite_path(std::string name, std::string path) {
  if (name.empty() || path.empty()) name.clear(), path.clear();
  sqlite_alias_ = std::move(name);
  sqlite_path_ = std::move(path);
}

int DatabaseServer::connect(std::string_view name, Locking locking) {
  static_cast<void>(finish());
  std::unique_ptr<DatabaseBackend> backend;
  int status;
  if (!sqlite_alias_.empty() && name == sqlite_alias_)
    status = SqliteBackend::open(sqlite_path_, locking, backend);
  else if (names_postgres_database(name))
    status = PostgresBackend::open(name, {}, prepared_transaction_, backend);
  else if (names_server_database(name))
    status = PostgresBackend::open(postgres_server_, std::string(name), prepared_transaction_, backend);
  else
    status = SqliteBackend::open(name, locking, backend);
  if (status != kDbOk) return status;
  backend_ = std::move(backend);
  return kDbOk;
}

int DatabaseServer::finish() {
  const int status = backend_ ? backend_->finish() : kDbOk;
  disconnect();
  return status;
}

void DatabaseServer::disconnect() {
  backend_.reset();
  active_ = {};
  mode_ = LinkageMode::kSameRow;
}

DatabaseBackend* DatabaseServer::ready() {
  if (backend_) backend_->between_requests();
  return backend_.get();
}

int DatabaseServer::execute(std::string_view sql) {
  DatabaseBackend* backend = ready();
  return backend ? backend->execute(sql) : kDbNotAttached;
}

void DatabaseServer::execute_batch(std::span<const std::string_view> statements, std::span<int> statuses) {
  DatabaseBackend* backend = ready();
  if (backend == nullptr) {
    std::fill(statuses.begin(), statuses.end(), kDbNotAttached);
    return;
  }
  backend->execute_batch(statements, statuses);
}

int DatabaseServer::make_active(std::string_view select_sql) {
  DatabaseBackend* backend = ready();
  if (!backend) return kDbNotAttached;
  int entity = 0;
  std::int64_t mslink = 0;
  if (int status = backend->select_row(select_sql, entity, mslink); status != kDbOk) return status;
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
  if (mslink == 0 || mode_ == LinkageMode::kNewRow) {
    if (int status = backend->add_row(active_.entity, active_.mslink, mslink); status != kDbOk) return status;
  } else {
    if (int status = backend->has_row(active_.entity, mslink); status != kDbOk) return status;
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
