#include "protocol/stale_objects.h"

#include "protocol/message_queue.h"
#include "protocol/named_event.h"
#include "protocol/named_mutex.h"
#include "protocol/object_names.h"
#include "protocol/process.h"
#include "protocol/queue_image.h"
#include "protocol/shared_memory.h"

#include <cstdlib>
#include <string>

namespace vornel::protocol {

namespace {

// A queue whose mutex stays held this long is in use by a live process.
constexpr int kSweepLockMs = 100;

// The hexadecimal number that follows `prefix` in a name like "/p1Event00001234".
bool number_after(const std::string& name, std::size_t prefix_length, unsigned long& value) {
  const char* digits = name.c_str() + prefix_length;
  char* end = nullptr;
  value = std::strtoul(digits, &end, 16);
  return end == digits + 8;
}

// Objects another user made under one of our names are left alone.
void remove_named_after_dead_process(std::string_view prefix) {
  const std::size_t length = prefix.size() + 1;  // with the '/'
  for (const std::string& name : SharedMemory::list(prefix)) {
    unsigned long pid = 0;
    if (number_after(name, length, pid) && !process_alive(static_cast<pid_t>(pid))) SharedMemory::remove_own(name);
  }
}

bool owner_dead(const std::string& event_name) {
  NamedEvent event;
  return NamedEvent::open(event_name, event) == 0 && event.owner() > 0 && !process_alive(event.owner());
}

// An attachment is alive while its event opens and the process that made it
// runs; one whose event is gone has left or died.
bool attachment_alive(std::uint32_t key, std::int32_t id) {
  NamedEvent event;
  return NamedEvent::open(queue_event_name(key, id), event) == 0 && process_alive(event.owner());
}

// Read under the queue's mutex, so that a queue being made (its mutex held by
// its creator) is never judged half-written.
bool queue_abandoned(const QueueImage& image, std::uint32_t key) {
  for (int s = 0; s < kAttachmentSlots; ++s)
    if (image.slot(s) != 0 && attachment_alive(key, image.slot(s))) return false;
  // A live creator may still be joining its queue or be about to start the
  // process that attaches to it.
  const pid_t creator = image.creator_pid();
  return creator <= 0 || !same_process_alive(creator, image.creator_start_time());
}

void remove_abandoned_queues() {
  for (const std::string& name : SharedMemory::list(kQueueMemoryPrefix)) {
    unsigned long number = 0;
    if (!number_after(name, kQueueMemoryPrefix.size() + 1, number)) continue;
    const auto key = static_cast<std::uint32_t>(number);
    SharedMemory memory;
    if (SharedMemory::open(name, kQueueBytes, memory) != 0) continue;  // not ours, or not yet sized
    NamedMutex mutex;
    if (NamedMutex::open_or_create(queue_mutex_name(key), mutex) != 0) continue;
    const MutexLock lock(mutex, kSweepLockMs);
    if (!lock.owns()) continue;
    if (queue_abandoned(QueueImage(memory.bytes()), key)) MessageQueue::remove_objects(key);
  }
  for (const std::string& name : SharedMemory::list(kQueueEventPrefix))
    if (owner_dead(name)) SharedMemory::remove_own(name);
}

}  // namespace

void remove_stale_objects() {
  remove_named_after_dead_process(kGetEventPrefix);
  remove_named_after_dead_process(kSendEventPrefix);
  remove_named_after_dead_process(kTcbPrefix);
  remove_abandoned_queues();
}

}  // namespace vornel::protocol
