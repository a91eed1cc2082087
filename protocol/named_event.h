#pragma once
// A manual-reset event shared between processes: a 32-bit state word in a
// small shared-memory object. set() stores 1 and wakes every waiter, reset()
// stores 0. Waiters spin briefly (a reply usually arrives within a few
// microseconds) and then sleep on the word with a shared futex.

#include "protocol/shared_memory.h"

#include <sys/types.h>
#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>

namespace vornel::protocol {

// How a waiter spends its spin. kKeepCore: the other side answers from its
// own core. kShareCore: the answer waits for a third process (the database
// server behind the host) that may be queued on the waiter's own core, so
// after a short spin the waiter gives the core up to whatever else is ready
// each time it looks.
enum class Spin { kKeepCore, kShareCore };

class NamedEvent {
 public:
  NamedEvent() = default;

  // Creates the event not signalled, owned by this process, in place of a
  // leftover of this user's of the same name (from a process that died). A
  // name that another user's object holds gives EEXIST.
  [[nodiscard]] static int create(std::string_view name, NamedEvent& out);
  [[nodiscard]] static int open(std::string_view name, NamedEvent& out);
  static int remove(std::string_view name) { return SharedMemory::remove(name); }

  void set();
  void reset();
  bool is_set() const;
  // The process that created the event.
  pid_t owner() const;

  // Waits until the event is set or the timeout passes; a negative timeout
  // waits without limit. Returns true when the event is set.
  bool wait(std::chrono::microseconds timeout) const;

  bool valid() const { return memory_.valid(); }
  const std::string& name() const { return memory_.name(); }
  void close() { memory_.close(); }

 private:
  friend int wait_any(std::span<const NamedEvent* const>, std::chrono::microseconds, Spin);
  struct Word;
  Word& word() const;

  SharedMemory memory_;
};

// Waits until any of the events is set (at most 128). Returns the index of a
// set event, or -1 when the timeout passed first.
[[nodiscard]] int wait_any(std::span<const NamedEvent* const> events, std::chrono::microseconds timeout,
                           Spin spin = Spin::kKeepCore);

// How long a waiter spins before it sleeps in the kernel.
inline constexpr std::chrono::microseconds kEventSpin{60};

}  // namespace vornel::protocol
