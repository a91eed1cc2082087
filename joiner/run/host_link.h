// The design file opened through the host and the database server attached
// beside it, for the length of a run. Every finish and failure path closes
// what it needs closed; closing what is not open does nothing.
#pragma once

#include <cstdint>
#include <ostream>

namespace vornel::joiner {

class HostLink {
 public:
  explicit HostLink(std::ostream& out) : out_(out) {}
  HostLink(const HostLink&) = delete;
  HostLink& operator=(const HostLink&) = delete;

  // Opens the design file for writing; the library's status.
  [[nodiscard]] std::int16_t open_design(const char* path);
  // Attaches the database server; the library's status.
  [[nodiscard]] std::int16_t attach_database();

  // Detaches; `completed`: the run's work is complete, and the host keeps
  // its database changes (a host that keeps only completed work rolls back
  // every other detach). The status of keeping them; 0 when not completed
  // or not attached.
  std::int16_t detach_database(bool completed = false);
  // Reports the batched deletes that failed, then flushes the console, so
  // the host's own output follows it, and closes.
  void close_design();
  // Both, the database first; for completed work every delete is settled
  // before, so that the design file is complete when the database's changes
  // are kept. The status of detaching.
  std::int16_t release(bool completed = false);

 private:
  std::ostream& out_;
  bool design_open_ = false;
  bool database_attached_ = false;
};

// Sends the batched deletes of the walk and prints "Error deleting segment
// at %d/%d" for each that failed; with `sync` false, only for those whose
// failure is known already.
void report_delete_failures(std::ostream& out, bool sync);

}  // namespace vornel::joiner
