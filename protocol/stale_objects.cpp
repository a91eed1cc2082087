#include "protocol/stale_objects.h"

#include "protocol/message_queue.h"
#include "protocol/named_event.h"
#include "protocol/object_names.h"
#include "protocol/process.h"
#include "protocol/queue_image.h"
#include "protocol/shared_memory.h"

#include <cstdlib>
#include <string>

namespace vornel::protocol {

namespace {

// The hexadecimal number that follows `prefix` in a name like "/p1Event00001234".
bool number_after(const std::string& name, std::size_t prefix_length, unsigned long& value) {
  const char* digits = name.c_str() + prefix_length;
  char* end = nullptr;
  value = std::strtoul(digits, &end, 16);
  return end == digits + 8;
}

void remove_named_after_dead_process(std::string_view prefix) {
  const std::size_t length = prefix.size() + 1;  // with the '/'
  for (const std::string& name : SharedMemory::list(prefix)) {
    unsigned long pid = 0;
    if (number_after(name, length, pid) && !process_alive(static_cast<pid_t>(pid))) SharedMemory::remove(name);
  }
}

bool owner_dead(const std::string& event_name) {
  NamedEvent event;
  return NamedEvent::open(event_name, event) == 0 && event.owner() > 0 && !process_alive(event.owner());
}

void remove_abandoned_queues() {
  for (const std::string& name : SharedMemory::list(kQueueMemoryPrefix)) {
    unsigned long key = 0;
    if (!number_after(name, kQueueMemoryPrefix.size() + 1, key)) continue;
    SharedMemory memory;
    if (SharedMemory::open(name, kQueueBytes, memory) != 0) continue;
    // Read without the mutex: a wrong guess only keeps a queue one run longer.
    QueueImage image(memory.bytes());
    bool attached = false, all_dead = true;
    for (int s = 0; s < kAttachmentSlots; ++s) {
      if (image.slot(s) == 0) continue;
      attached = true;
      all_dead = all_dead && owner_dead(queue_event_name(static_cast<std::uint32_t>(key), image.slot(s)));
    }
    // A queue without attachments may be a new one whose creator is just joining.
    if (attached && all_dead) MessageQueue::remove_objects(static_cast<std::uint32_t>(key));
  }
  for (const std::string& name : SharedMemory::list(kQueueEventPrefix))
    if (owner_dead(name)) SharedMemory::remove(name);
}

}  // namespace

void remove_stale_objects() {
  remove_named_after_dead_process(kGetEventPrefix);
  remove_named_after_dead_process(kSendEventPrefix);
  remove_named_after_dead_process(kTcbPrefix);
  remove_abandoned_queues();
}

}  // namespace vornel::protocol
