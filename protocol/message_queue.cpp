#include "protocol/message_queue.h"

#include "protocol/object_names.h"
#include "protocol/process.h"
#include "protocol/request_record.h"
#include "protocol/status.h"

#include <cerrno>
#include <vector>

namespace vornel::protocol {

namespace {

constexpr int kEventNameAttempts = 16;

// The process that created the event of attachment `id`, 0 when unknown.
pid_t attachment_owner(std::uint32_t key, std::int32_t id) {
  NamedEvent event;
  return NamedEvent::open(queue_event_name(key, id), event) == 0 ? event.owner() : 0;
}

bool attachment_alive(std::uint32_t key, std::int32_t id) { return process_alive(attachment_owner(key, id)); }

}  // namespace

void MessageQueue::remove_objects(std::uint32_t key) {
  SharedMemory memory;
  if (SharedMemory::open(queue_memory_name(key), kQueueBytes, memory) == 0) {
    QueueImage image(memory.bytes());
    for (int s = 0; s < kAttachmentSlots; ++s)
      if (image.slot(s) != 0) SharedMemory::remove_own(queue_event_name(key, image.slot(s)));
  }
  // Names another user took are not ours to remove.
  SharedMemory::remove_own(queue_memory_name(key));
  SharedMemory::remove_own(queue_mutex_name(key));
}

int MessageQueue::create(std::uint32_t key, MessageQueue& out) {
  const std::string name = queue_memory_name(key);
  if (SharedMemory::exists(name)) {
    // Windows drops a named object with its last handle; here a crashed run
    // leaves it behind. Reuse the key only when no attached process lives.
    // Another user's queue is never touched: the caller tries another key.
    MessageQueue existing;
    const int attached = attach(key, existing);
    if (attached == kNoKeyNoPermission) return kKeyHeld;
    if (attached == 0 && existing.has_live_peer()) return kKeyHeld;
    existing.own_id_ = 0;  // leave without the last-one clean-up; all goes below
    existing.memory_.close();
    remove_objects(key);
  }

  // The mutex comes first and is held until the queue is complete, so that
  // a process attaching at once waits for it instead of seeing half a queue.
  MessageQueue queue;
  queue.key_ = key;
  NamedMutex::remove(queue_mutex_name(key));  // a leftover could be held by the dead
  if (int error = NamedMutex::open_or_create(queue_mutex_name(key), queue.mutex_); error != 0)
    return error == EACCES ? kKeyHeld : kOutOfMemory;  // another user's mutex
  if (!queue.lock()) return kMutexTimeout;
  int error = SharedMemory::create(name, kQueueBytes, queue.memory_);
  int result = 0;
  if (error == EEXIST)
    result = kKeyHeld;  // another process was quicker
  else if (error == EACCES || error == EPERM)
    result = kNoKeyNoPermission;
  else if (error != 0)
    result = kOutOfMemory;
  if (result == 0) {
    queue.image().initialise();
    const pid_t self = current_process_id();
    queue.image().set_creator(static_cast<std::int32_t>(self), process_start_time(self));
    result = queue.join_locked();
  }
  queue.mutex_.unlock();
  if (result != 0) {
    if (error == 0) remove_objects(key);
    queue.own_id_ = 0;
    return result;
  }
  out = std::move(queue);
  return 0;
}

int MessageQueue::attach(std::uint32_t key, MessageQueue& out) {
  MessageQueue queue;
  queue.key_ = key;
  int error = SharedMemory::open(queue_memory_name(key), kQueueBytes, queue.memory_);
  if (error == 0) error = NamedMutex::open_or_create(queue_mutex_name(key), queue.mutex_);
  if (error != 0) return error == EACCES ? kNoKeyNoPermission : kOutOfMemory;
  int result = queue.join();
  if (result == 0) out = std::move(queue);
  return result;
}

bool MessageQueue::lock() {
  LockResult result = mutex_.lock(kMutexWaitMs);
  if (result == LockResult::acquired_from_dead_owner) {
    // The dead holder may have stopped in the middle of a post or a take.
    if (!image().consistent()) image().discard_messages();
    return true;
  }
  return result == LockResult::acquired;
}

int MessageQueue::join() {
  if (!lock()) return kMutexTimeout;
  int result = join_locked();
  mutex_.unlock();
  return result;
}

int MessageQueue::join_locked() {
  QueueImage queue = image();
  int free_slot = -1;
  for (int s = 0; s < kAttachmentSlots && free_slot < 0; ++s)
    if (queue.slot(s) == 0) free_slot = s;
  // Slots of processes that died without leaving are given back.
  for (int s = 0; s < kAttachmentSlots && free_slot < 0; ++s)
    if (!attachment_alive(key_, queue.slot(s))) {
      NamedEvent::remove(queue_event_name(key_, queue.slot(s)));
      queue.set_slot(s, 0);
      free_slot = s;
    }
  if (free_slot < 0) return kNoFreeKey;
  // An event name that another user took first is passed over for the next id.
  int error = EEXIST;
  std::int32_t id = 0;
  for (int attempt = 0; attempt < kEventNameAttempts && error == EEXIST; ++attempt) {
    id = queue.take_attachment_id();
    error = NamedEvent::create(queue_event_name(key_, id), own_event_);
  }
  if (error != 0) return kOutOfMemory;
  queue.set_slot(free_slot, id);
  own_id_ = id;
  // Messages posted before we came have set no event of ours.
  if (queue.has_message(0)) own_event_.set();
  return 0;
}

void MessageQueue::refresh_peer(int slot, std::int32_t id) {
  Peer& peer = peers_[slot];
  if (peer.id == id) return;
  peer.event.close();
  peer.id = id;
  // A peer whose event cannot be opened (it has gone, or the name is not
  // ours) keeps a closed event: it is not woken, and it is noticed as gone
  // by its process, not by its event.
  if (id != 0 && NamedEvent::open(queue_event_name(key_, id), peer.event) != 0) peer.event.close();
}

int MessageQueue::post(std::span<std::byte> message, NamedEvent* target) {
  kRecordSender.store(message, static_cast<std::int32_t>(current_process_id()));
  if (!lock()) return kMutexTimeout;
  QueueImage queue = image();
  int result = queue.post(message);
  if (result == 0) {
    for (int s = 0; s < kAttachmentSlots; ++s) {
      std::int32_t id = queue.slot(s);
      if (id == own_id_) continue;
      refresh_peer(s, id);
      if (peers_[s].id != 0) peers_[s].event.set();
    }
    if (target != nullptr) target->set();
  }
  mutex_.unlock();
  return result;
}

int MessageQueue::take(std::span<std::byte> buffer, std::int32_t type, std::size_t* length) {
  if (!lock()) return kMutexTimeout;
  int result = image().take(buffer, type, length);
  // The event stays set while more is queued for us, so that a waiter can
  // look at the event alone before it takes (and contends for) the mutex.
  if (result != 0 || !image().has_message(type)) own_event_.reset();
  mutex_.unlock();
  return result;
}

bool MessageQueue::has_live_peer() {
  if (!memory_.valid()) return false;
  bool locked = lock();
  QueueImage queue = image();
  std::vector<std::int32_t> others;
  for (int s = 0; s < kAttachmentSlots; ++s)
    if (queue.slot(s) != 0 && queue.slot(s) != own_id_) others.push_back(queue.slot(s));
  if (locked) mutex_.unlock();
  for (std::int32_t id : others)
    if (attachment_alive(key_, id)) return true;
  return false;
}

void MessageQueue::detach() {
  if (own_id_ == 0 || !memory_.valid()) {
    memory_.close();
    return;
  }
  bool last = false;
  if (lock()) {
    QueueImage queue = image();
    for (int s = 0; s < kAttachmentSlots; ++s)
      if (queue.slot(s) == own_id_) queue.set_slot(s, 0);
    mutex_.unlock();
    last = !has_live_peer();
  }
  own_event_.close();
  NamedEvent::remove(queue_event_name(key_, own_id_));
  for (Peer& peer : peers_) peer = Peer{};
  if (last) remove_objects(key_);
  mutex_.close();
  memory_.close();
  own_id_ = 0;
}

}  // namespace vornel::protocol
