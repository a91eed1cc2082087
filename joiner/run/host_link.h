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
  // Flushes the console first, so the host's own output follows it.
  void close_design();
  // Both, the database first.
  void release();

 private:
  std::ostream& out_;
  bool design_open_ = false;
  bool database_attached_ = false;
};

}  // namespace vornel::joiner
