/*
 * Serves requests from a list of message-queue links into one shared HostSession. `run` polls each
 * attached link through `serve`. `serve` drains the queue while its event is set, finds the
 * handler by request code and posts the record built by `reply_record`. Handlers steer the loop
 * through the session flags `host_exits` and `client_leaves`. Between bursts, `run` attaches
 * clients that join through the TCB's join key. Every 250 ms it also drops links whose
 * non-persistent client died and removes the named events of dead client processes.
 */
#include "host/server.h"

#include "host/request_table.h"
#include "protocol/named_event.h"
#include "protocol/object_names.h"
#include "protocol/process.h"
#include "protocol/request_record.h"
#include "protocol/status.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

namespace vornel::host {

namespace {

using Clock = std::chrono::steady_clock;
// This is the longest idle sleep, so `stop` and the periodic client check are still looked at
// while no requests arrive.
constexpr auto kIdleSlice = std::chrono::milliseconds(100);
constexpr auto kClientCheckInterval = std::chrono::milliseconds(250);

// Type 101, length, sender (stamped by the post), the request's code,
// status, 4 bytes unused, then the reply data.
std::vector<std::byte> reply_record(std::int32_t code, const Reply& reply) {
  // The record is the header up to kReplyDataOffset followed by the reply data.
  std::vector<std::byte> out(protocol::kReplyDataOffset + reply.data().size());
  std::span<std::byte> bytes(out);
  protocol::kRecordType.store(bytes, protocol::kReplyType);
  // A handler may fix the length field itself; otherwise it counts every byte after the record
  // head.
  protocol::kRecordLength.store(
      bytes, reply.length_field().value_or(static_cast<std::int32_t>(out.size() - protocol::kRecordHead)));
  protocol::kRecordCode.store(bytes, code);
  protocol::kReplyStatus.store(bytes, reply.status());
  std::copy(reply.data().begin(), reply.data().end(), out.begin() + protocol::kReplyDataOffset);
  return out;
}

}  // namespace

int Server::add_queue(std::uint32_t key, bool create_if_missing, bool client_attached, bool persistent) {
  Link link;
  // An existing queue is attached first, and one is created only when the caller allows it.
  int result = protocol::MessageQueue::attach(key, link.queue);
  if (result != 0 && create_if_missing) result = protocol::MessageQueue::create(key, link.queue);
  if (result != 0) return result;
  link.had_client = client_attached;
  link.persistent = persistent;
  links_.push_back(std::move(link));
  return 0;
}

bool Server::serve(Link& link, bool& busy) {
  std::array<std::byte, protocol::kMaxMessageBytes> request;
  std::size_t length = 0;
  for (;;) {
    // Posts set the event; without it there is nothing to take.
    if (!link.queue.own_event().is_set()) return true;
    int taken = link.queue.take(request, protocol::kRequestType, &length);
    // A failed take ends this drain without an error; the queue is polled again on the next pass.
    if (taken != 0) return true;
    busy = true;
    link.had_client = true;
    std::span<const std::byte> record(request.data(), length);
    // The sender's pid is remembered so that its named events can be removed once it dies.
    note_client(protocol::kRecordSender.load(record));
    const auto code = protocol::kRecordCode.load(record);

    Reply reply;
    // `client_leaves` is reset for each request so that a flag left by an earlier request cannot
    // detach this link.
    session_.clients = static_cast<int>(links_.size());
    session_.client_leaves = false;
    if (RequestHandler handler = find_handler(code))
      handler(session_, record, reply);
    else
      reply.set_status(protocol::kNonexistentRequest);

    std::vector<std::byte> out = reply_record(code, reply);
    // A reply that cannot be posted is only logged, and the loop goes on with the next request.
    if (int posted = link.queue.post(out, nullptr); posted != 0)
      std::fprintf(stderr, "dgnhost: the reply to request %d could not be posted (%d)\n", code, posted);
    // Setting `ending_` and returning false makes `run` stop polling the remaining links and leave
    // its loop.
    if (session_.host_exits) {
      ending_ = true;
      return false;
    }
    // A persistent queue stays attached when its client leaves; any other is detached and removed
    // from the list by `run`.
    if (session_.client_leaves && !link.persistent) {
      link.queue.detach();
      return true;
    }
  }
}

void Server::accept_joining_client() {
  // A key of 0 means no client is waiting to join.
  std::uint32_t key = session_.tcb.take_join_key();
  if (key == 0) return;
  // A key already served is not attached a second time.
  for (const Link& link : links_)
    if (link.queue.key() == key) return;
  // The queue is only attached, never created, and is marked as already having its client.
  if (int added = add_queue(key, false, true); added != 0)
    std::fprintf(stderr, "dgnhost: a client joining on MSGKEY=%u could not be attached (%d)\n", key, added);
}

void Server::note_client(pid_t pid) {
  // Pids that are not positive, and pids already listed, are skipped.
  if (pid > 0 && std::find(clients_seen_.begin(), clients_seen_.end(), pid) == clients_seen_.end())
    clients_seen_.push_back(pid);
}

void Server::remove_events_of_dead_clients() {
  // A client that died without closing leaves its process events behind.
  std::erase_if(clients_seen_, [](pid_t pid) {
    if (protocol::process_alive(pid)) return false;
    protocol::NamedEvent::remove(protocol::send_event_name(pid));
    protocol::NamedEvent::remove(protocol::get_event_name(pid));
    return true;
  });
}

void Server::check_clients() {
  remove_events_of_dead_clients();
  for (auto it = links_.begin(); it != links_.end();) {
    // Only an attached, non-persistent link that has had a client can count as died. A link still
    // waiting for its first client is kept.
    const bool died = it->queue.attached() && !it->persistent && it->had_client && !it->queue.has_live_peer();
    if (died) lost_client_ = true;
    const bool gone = !it->queue.attached() || died;
    it = gone ? links_.erase(it) : std::next(it);
  }
}

bool Server::run(const std::atomic<bool>& stop) {
  auto next_check = Clock::now() + kClientCheckInterval;
  while (!ending_ && !stop.load()) {
    bool busy = false;
    for (Link& link : links_)
      if (link.queue.attached() && !serve(link, busy)) break;
    if (ending_) break;
    // `serve` may have detached links, and they leave the list here.
    links_.remove_if([](const Link& link) { return !link.queue.attached(); });

    // Between bursts of requests: clients joining through the TCB, and
    // clients that died without closing.
    const auto now = Clock::now();
    // Joins are taken whenever a pass was idle, and during a busy stream at least once per check
    // interval.
    if (!busy || now >= next_check) accept_joining_client();
    if (now >= next_check) {
      check_clients();
      next_check = now + kClientCheckInterval;
    }
    // With no links left, every client has closed or died.
    if (links_.empty()) break;
    // After a busy pass the loop polls again at once, without waiting.
    if (busy) continue;

    std::vector<const protocol::NamedEvent*> events;
    for (const Link& link : links_) events.push_back(&link.queue.own_event());
    // Whichever event woke us, every queue is polled next.
    static_cast<void>(protocol::wait_any(events, kIdleSlice));
  }
  // `lost_client_` makes an empty link list caused by a client dying count as not served.
  const bool served = ending_ || (links_.empty() && !lost_client_);
  links_.clear();  // detaches; the last process on a queue removes it
  // This runs after the links are cleared, so events of clients that died near the end are removed
  // as well.
  remove_events_of_dead_clients();
  return served;
}

}  // namespace vornel::host
