#pragma once
// Names of the shared objects of one message queue, of a program's process
// events and of the host's TCB, formatted as both sides expect them.

#include <sys/types.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vornel::protocol {

inline std::string format_name(const char* format, unsigned long a, unsigned b = 0) {
  char name[64];
  std::snprintf(name, sizeof name, format, a, b);
  return name;
}

inline std::string queue_memory_name(std::uint32_t key) { return format_name("/qMem%08lx", key); }
inline std::string queue_mutex_name(std::uint32_t key) { return format_name("/qMtex%08lx", key); }
inline std::string queue_event_name(std::uint32_t key, std::int32_t id) {
  return format_name("/qEvnt%08lx_%02x", key, static_cast<unsigned>(id));
}
// The host's send event (set after every request) and get event of a client.
inline std::string send_event_name(pid_t pid) { return format_name("/p2Event%08lx", static_cast<unsigned long>(pid)); }
inline std::string get_event_name(pid_t pid) { return format_name("/p1Event%08lx", static_cast<unsigned long>(pid)); }
// The host's TCB, named after the host's process; attempt n > 0 names the
// object taken in place of one that another user holds. Clients learn the
// name from the connect reply.
inline std::string tcb_name(pid_t pid, unsigned attempt) {
  return attempt == 0 ? format_name("/dgnTcb%08lx", static_cast<unsigned long>(pid))
                      : format_name("/dgnTcb%08lx_%02x", static_cast<unsigned long>(pid), attempt);
}

// The names above begin with these (after the '/').
inline constexpr std::string_view kQueueMemoryPrefix = "qMem";
inline constexpr std::string_view kQueueEventPrefix = "qEvnt";
inline constexpr std::string_view kSendEventPrefix = "p2Event";
inline constexpr std::string_view kGetEventPrefix = "p1Event";
inline constexpr std::string_view kTcbPrefix = "dgnTcb";

}  // namespace vornel::protocol
