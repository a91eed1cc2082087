/*
 * Tests MessageQueue and remove_stale_objects with real processes: forked children create, attach,
 * post or die holding objects, and the parent checks what is left under each name. Each test takes
 * its own key derived from the test process's pid, and KeyGuard clears that key's objects before
 * and after the test. Children end with _exit, so they leave objects behind as a killed process
 * would. finish folds a child's wait status into one number for the assertions.
 */
#include "protocol/message_queue.h"

#include "protocol/object_names.h"
#include "protocol/process.h"
#include "protocol/queue_image.h"
#include "protocol/stale_objects.h"
#include "protocol/status.h"
#include "protocol/wire.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <chrono>
#include <csignal>

namespace vornel::protocol {
namespace {

using namespace std::chrono_literals;

// A key no real client of this test process would choose (n = 200).
std::uint32_t test_key(std::uint32_t salt) { return static_cast<std::uint32_t>(getpid()) + 0x10000u * (200 + salt); }

// Removing first clears what a crashed earlier run left under the same key, which would change
// what create returns. The destructor removes them again when an assertion returns early.
struct KeyGuard {
  explicit KeyGuard(std::uint32_t k) : key(k) { MessageQueue::remove_objects(key); }
  ~KeyGuard() { MessageQueue::remove_objects(key); }
  std::uint32_t key;
};

// Puts the message type in the first word and the payload at byte 16. Bytes 8-11 stay zero; the
// first test checks that the sender's pid is stamped there.
std::array<std::byte, 64> small_message(std::int32_t type, std::int32_t value) {
  std::array<std::byte, 64> m{};
  store(std::span(m), 0, type);
  store(std::span(m), 16, value);
  return m;
}

// Gives the exit code for a normal exit and 128 plus the signal otherwise, so a child killed by
// SIGKILL reads as 137, never as success.
int finish(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The creator gets attachment 1 and the forked peer gets 2. The peer posts type 100 carrying 41
// and expects a type-101 reply carrying 42. Its exit codes 2-5 tell which step failed.
TEST(MessageQueueTest, TwoProcessesExchangeAndLastOneRemovesObjects) {
  KeyGuard guard(test_key(1));
  MessageQueue queue;
  ASSERT_EQ(MessageQueue::create(guard.key, queue), 0);
  EXPECT_EQ(queue.attachment_id(), 1);

  pid_t pid = fork();
  if (pid == 0) {
    MessageQueue peer;
    if (MessageQueue::attach(guard.key, peer) != 0 || peer.attachment_id() != 2) _exit(2);
    auto request = small_message(100, 41);
    if (peer.post(request, nullptr) != 0) _exit(3);
    std::array<std::byte, 64> reply{};
    for (int i = 0; i < 50; ++i) {
      // take filters by type, so the peer only picks up the reply. Fifty polls with 100 ms waits
      // give the parent about five seconds.
      if (peer.take(reply, 101, nullptr) == 0) _exit(load<std::int32_t>(reply, 16) == 42 ? 0 : 4);
      peer.own_event().wait(100ms);
    }
    _exit(5);
  }
  std::array<std::byte, 64> request{};
  bool got = false;
  for (int i = 0; i < 50 && !got; ++i) {
    got = queue.take(request, 100, nullptr) == 0;
    if (!got) queue.own_event().wait(100ms);
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(load<std::int32_t>(request, 8), pid) << "sender's pid is stamped";
  auto reply = small_message(101, load<std::int32_t>(request, 16) + 1);
  ASSERT_EQ(queue.post(reply, nullptr), 0);
  EXPECT_EQ(finish(pid), 0);

  // The peer has exited, so this is the last attachment. Detaching removes the memory, the mutex
  // and both attachments' events.
  queue.detach();
  EXPECT_FALSE(SharedMemory::exists(queue_memory_name(guard.key)));
  EXPECT_FALSE(SharedMemory::exists(queue_mutex_name(guard.key)));
  EXPECT_FALSE(SharedMemory::exists(queue_event_name(guard.key, 1)));
  EXPECT_FALSE(SharedMemory::exists(queue_event_name(guard.key, 2)));
}

TEST(MessageQueueTest, QueueOfDeadProcessIsReplacedButLiveOneIsHeld) {
  KeyGuard guard(test_key(2));
  pid_t crashed = fork();
  if (crashed == 0) {
    MessageQueue queue;
    _exit(MessageQueue::create(guard.key, queue) == 0 ? 0 : 2);  // leaves without detaching
  }
  ASSERT_EQ(finish(crashed), 0);
  ASSERT_TRUE(SharedMemory::exists(queue_memory_name(guard.key)));
  {
    // The creator exited without detaching, so create replaces its queue instead of returning
    // kKeyHeld. The block ends before the live child below creates under the same key.
    MessageQueue queue;
    EXPECT_EQ(MessageQueue::create(guard.key, queue), 0);
    EXPECT_EQ(queue.attachment_id(), 1) << "a fresh queue, not the leftover";
  }

  // The pipe holds the parent back until the live child's create has succeeded, so the kKeyHeld
  // check cannot race it.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t live = fork();
  if (live == 0) {
    MessageQueue queue;
    if (MessageQueue::create(guard.key, queue) != 0) _exit(2);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(3);
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  MessageQueue second;
  EXPECT_EQ(MessageQueue::create(guard.key, second), kKeyHeld);
  // Once the holder is killed and reaped, the same key can be created again.
  kill(live, SIGKILL);
  finish(live);
  EXPECT_EQ(MessageQueue::create(guard.key, second), 0);
  close(ready[0]);
  close(ready[1]);
}

TEST(MessageQueueTest, ProcessKilledHoldingTheMutexDoesNotBlockOthers) {
  KeyGuard guard(test_key(3));
  MessageQueue queue;
  ASSERT_EQ(MessageQueue::create(guard.key, queue), 0);
  auto first = small_message(100, 1);
  ASSERT_EQ(queue.post(first, nullptr), 0);

  // The child takes the queue's mutex directly and dies holding it. The parent's post must then
  // recover the mutex instead of waiting out a timeout, and the one-second bound checks this.
  pid_t pid = fork();
  if (pid == 0) {
    NamedMutex mutex;
    if (NamedMutex::open_or_create(queue_mutex_name(guard.key), mutex) != 0) _exit(2);
    if (mutex.lock(1000) != LockResult::acquired) _exit(3);
    raise(SIGKILL);
  }
  finish(pid);

  auto start = std::chrono::steady_clock::now();
  auto second = small_message(100, 2);
  EXPECT_EQ(queue.post(second, nullptr), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  std::array<std::byte, 64> buffer{};
  ASSERT_EQ(queue.take(buffer, 100, nullptr), 0);
  EXPECT_EQ(load<std::int32_t>(buffer, 16), 1) << "an intact queue keeps its messages";
}

TEST(StaleObjectsTest, ObjectsOfDeadProcessesAreRemovedOthersKept) {
  KeyGuard dead_key(test_key(4)), live_key(test_key(5));
  // Everything a client and a host leave behind when they are killed.
  auto leave_objects = [](std::uint32_t key) {
    MessageQueue queue;
    if (MessageQueue::create(key, queue) != 0) return 2;
    pid_t self = getpid();
    NamedEvent events[2];
    SharedMemory tcb;
    // These names are built from this child's pid, so they turn stale once it exits. A nonzero
    // return tells the parent which step failed.
    if (NamedEvent::create(send_event_name(self), events[0]) != 0 ||
        NamedEvent::create(get_event_name(self), events[1]) != 0 ||
        SharedMemory::create(format_name("/dgnTcb%08lx", static_cast<unsigned long>(self)), 8912, tcb) != 0)
      return 3;
    return 0;
  };
  pid_t dead = fork();
  if (dead == 0) _exit(leave_objects(dead_key.key));  // _exit: no destructors, no clean-up
  ASSERT_EQ(finish(dead), 0);
  MessageQueue live;
  // A live key and the objects of this live process must both survive the sweep.
  ASSERT_EQ(MessageQueue::create(live_key.key, live), 0);
  NamedEvent own_send;
  ASSERT_EQ(NamedEvent::create(send_event_name(getpid()), own_send), 0);

  const std::vector<std::string> dead_names = {queue_memory_name(dead_key.key),
                                               queue_mutex_name(dead_key.key),
                                               queue_event_name(dead_key.key, 1),
                                               send_event_name(dead),
                                               get_event_name(dead),
                                               format_name("/dgnTcb%08lx", static_cast<unsigned long>(dead))};
  // (Other tests running at the same time may sweep them too; either way they must go.)
  remove_stale_objects();
  for (const std::string& name : dead_names) EXPECT_FALSE(SharedMemory::exists(name)) << name;
  EXPECT_TRUE(SharedMemory::exists(queue_memory_name(live_key.key)));
  EXPECT_TRUE(SharedMemory::exists(queue_event_name(live_key.key, 1)));
  EXPECT_TRUE(SharedMemory::exists(send_event_name(getpid())));
  // No guard covers this event, so it is removed by hand.
  NamedEvent::remove(send_event_name(getpid()));
}

// A queue with no attachment is swept once its creator is dead, told by pid
// and start time; one whose creator lives may be about to be joined.
TEST(StaleObjectsTest, UnattachedQueueGoesOnlyWhenItsCreatorIsDead) {
  const pid_t self = getpid();
  const std::uint64_t started = process_start_time(self);
  ASSERT_NE(started, 0u);
  enum class Creator { dead_child, this_process, reused_pid };
  // Each case sets whom the queue records as its creator and whether a live process is attached,
  // and says whether the sweep must remove the queue.
  const struct Case {
    const char* name;
    std::uint32_t salt;
    Creator creator;
    bool live_attachment;
    bool removed;
  } cases[] = {
      {"creator dead", 6, Creator::dead_child, false, true},
      {"creator alive", 7, Creator::this_process, false, false},
      {"creator's pid taken by a later process", 8, Creator::reused_pid, false, true},
      {"creator dead, a live process attached", 9, Creator::dead_child, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyGuard guard(test_key(c.salt));
    // A child makes the queue and leaves it as a creator killed before it
    // joined would: no attachment, no event. _exit: no clean-up.
    const pid_t child = fork();
    if (child == 0) {
      MessageQueue queue;
      if (MessageQueue::create(guard.key, queue) != 0) _exit(2);
      SharedMemory memory;
      if (SharedMemory::open(queue_memory_name(guard.key), kQueueBytes, memory) != 0) _exit(3);
      QueueImage image(memory.bytes());
      image.set_slot(0, 0);
      NamedEvent::remove(queue_event_name(guard.key, queue.attachment_id()));
      // dead_child keeps the child as creator, and the child is reaped before the sweep.
      // this_process records the live parent with its true start time, so the queue stays.
      // reused_pid records the live parent's pid with a start time off by one: the pid is alive
      // but the creator is not, so the queue goes.
      if (c.creator == Creator::this_process) image.set_creator(self, started);
      if (c.creator == Creator::reused_pid) image.set_creator(self, started + 1);
      _exit(0);
    }
    ASSERT_EQ(finish(child), 0);
    MessageQueue attached;
    // A live attachment keeps the queue even though its creator is dead.
    if (c.live_attachment) {
      ASSERT_EQ(MessageQueue::attach(guard.key, attached), 0);
    }

    remove_stale_objects();
    EXPECT_EQ(SharedMemory::exists(queue_memory_name(guard.key)), !c.removed);
    EXPECT_EQ(SharedMemory::exists(queue_mutex_name(guard.key)), !c.removed);
  }

  // The creator the sweep goes by is the process that called create().
  KeyGuard guard(test_key(10));
  MessageQueue queue;
  ASSERT_EQ(MessageQueue::create(guard.key, queue), 0);
  SharedMemory memory;
  ASSERT_EQ(SharedMemory::open(queue_memory_name(guard.key), kQueueBytes, memory), 0);
  const QueueImage image(memory.bytes());
  EXPECT_EQ(image.creator_pid(), self);
  EXPECT_EQ(image.creator_start_time(), started);
}

}  // namespace
}  // namespace vornel::protocol
