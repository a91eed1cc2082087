#include "joiner/run/host_link.h"

#include "client/connection/host_connection.h"
#include "client/database/database.h"
#include "client/operations/operations.h"
#include "client/session/session.h"
#include "joiner/console_print.h"

namespace vornel::joiner {

std::int16_t HostLink::open_design(const char* path) {
  std::int16_t status = 0;
  const std::int16_t mode = 1;
  client::indfpi(nullptr, path, nullptr, nullptr, &mode, nullptr, &status, nullptr);
  design_open_ = status == 0;
  if (design_open_) {
    // Elements are read from the design file's mapping rather than asked of
    // the host one by one; where the file cannot be mapped here, the reads
    // go to the host as before, with the same results.
    std::int16_t mapped = 0;
    static_cast<void>(client::map_design_reads(&mapped));
  }
  return status;
}

std::int16_t HostLink::attach_database() {
  std::int16_t status = 0;
  client::db_server_attach(&status);
  database_attached_ = status == 0;
  return status;
}

std::int16_t HostLink::detach_database(bool completed) {
  if (!database_attached_) return 0;
  std::int16_t status = 0;
  if (completed)
    client::db_server_detach_completed(&status);
  else
    client::db_server_detach(&status);
  database_attached_ = false;
  return completed ? status : 0;
}

void HostLink::close_design() {
  if (!design_open_) return;
  report_delete_failures(out_, true);
  const std::int16_t word = 0;
  out_.flush();
  client::dedfpi(&word);
  design_open_ = false;
}

std::int16_t HostLink::release(bool completed) {
  if (completed && database_attached_) {
    report_delete_failures(out_, true);
    out_.flush();
  }
  const std::int16_t status = detach_database(completed);
  close_design();
  return status;
}

void report_delete_failures(std::ostream& out, bool sync) {
  const std::vector<client::DeleteFailure> failures =
      sync ? client::sync_deletes() : client::connection_state().deletes.take_failures();
  for (const client::DeleteFailure& failure : failures)
    print(out, "\nError deleting segment at %d/%d", failure.block, failure.byte);
}

}  // namespace vornel::joiner
