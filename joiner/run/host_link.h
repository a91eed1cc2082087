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

  // Detaching and closing report no status: the run ends either way.
  void detach_database();
  // Reports the batched deletes that failed, then flushes the console, so
  // the host's own output follows it, and closes.
  void close_design();
  // Both, the database first.
  void release();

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
