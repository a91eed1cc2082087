/*
 * Tests the platform layer with real processes: creating, opening and removing SharedMemory,
 * refusing objects someone else made first, NamedMutex recovery from a dead holder, NamedEvent
 * manual reset and cross-process wake-up, wait_any, and ProcessHandle exit reports. Names carry
 * the test process's pid, and ScopedName removes them before and after each use. Children are
 * forked and leave by _exit. Failures are checked as the errno values the calls return.
 */
#include "protocol/named_event.h"
#include "protocol/named_mutex.h"
#include "protocol/process.h"
#include "protocol/shared_memory.h"

#include "testsupport/squatted_object.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>

namespace vornel::protocol {
namespace {

using namespace std::chrono_literals;

// Names unique to this test process, removed again whatever the outcome.
class ScopedName {
 public:
  // The pid keeps parallel runs of the test binary apart. Removing at construction clears what a
  // crashed earlier run left under the same name.
  explicit ScopedName(const char* what) : name_("/vtest_" + std::string(what) + "_" + std::to_string(getpid())) {
    SharedMemory::remove(name_);
  }
  ~ScopedName() { SharedMemory::remove(name_); }
  const std::string& str() const { return name_; }

 private:
  std::string name_;
};

// Runs `body` in a forked child and returns its wait status.
template <class Body>
int in_child(Body body) {
  // The child leaves by _exit with body's return value, so it runs no destructors of objects
  // copied from the parent. The raw wait status comes back for WIFEXITED and WEXITSTATUS.
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(SharedMemoryTest, CreateOpenRemove) {
  ScopedName name("shm");
  SharedMemory created;
  ASSERT_EQ(SharedMemory::create(name.str(), 100, created), 0);
  EXPECT_EQ(created.size(), 100u);
  std::memcpy(created.data(), "hello", 5);

  SharedMemory again;
  // Creating an existing name fails with EEXIST, and opening with a size larger than the object
  // fails with EINVAL.
  EXPECT_EQ(SharedMemory::create(name.str(), 100, again), EEXIST);
  SharedMemory opened;
  ASSERT_EQ(SharedMemory::open(name.str(), 100, opened), 0);
  EXPECT_EQ(std::memcmp(opened.data(), "hello", 5), 0);
  SharedMemory too_big;
  EXPECT_EQ(SharedMemory::open(name.str(), 200, too_big), EINVAL);

  // Removal takes away only the name. The earlier mapping keeps its contents, while a later open
  // gets ENOENT.
  EXPECT_EQ(SharedMemory::remove(name.str()), 0);
  EXPECT_FALSE(SharedMemory::exists(name.str()));
  EXPECT_EQ(std::memcmp(created.data(), "hello", 5), 0) << "mapping outlives the name";
  SharedMemory gone;
  EXPECT_EQ(SharedMemory::open(name.str(), 100, gone), ENOENT);
}

TEST(SharedMemoryTest, CreateOrReplaceClearsLeftovers) {
  ScopedName name("shm_replace");
  SharedMemory first;
  ASSERT_EQ(SharedMemory::create(name.str(), 64, first), 0);
  std::memset(first.data(), 0x5a, 64);
  SharedMemory second;
  ASSERT_EQ(SharedMemory::create_or_replace(name.str(), 64, second), 0);
  // The replacing object starts zero-filled even though the old one held 0x5a in every byte.
  for (std::byte b : second.bytes()) ASSERT_EQ(b, std::byte{0});
}

// An object made first under our name by someone else is never mapped,
// written, resized or taken over: each way in refuses it.
TEST(SharedMemoryTest, ObjectMadeFirstBySomeoneElseIsRefusedAndLeftAlone) {
  // Each case tries one way in on a squatted name and gives the error it must return: EACCES for
  // the opens, including size 0, and EEXIST for the creates. The SquattedObject then checks that
  // its contents were left unchanged.
  struct Case {
    const char* name;
    int expected;
    std::function<int(const std::string&)> use;
  };
  const Case cases[] = {
      {"open", EACCES,
       [](const std::string& n) {
         SharedMemory m;
         return SharedMemory::open(n, 64, m);
       }},
      {"open whole", EACCES,
       [](const std::string& n) {
         SharedMemory m;
         return SharedMemory::open(n, 0, m);
       }},
      {"create", EEXIST,
       [](const std::string& n) {
         SharedMemory m;
         return SharedMemory::create(n, 64, m);
       }},
      {"create or replace", EEXIST,
       [](const std::string& n) {
         SharedMemory m;
         return SharedMemory::create_or_replace(n, 64, m);
       }},
      {"event create", EEXIST,
       [](const std::string& n) {
         NamedEvent e;
         return NamedEvent::create(n, e);
       }},
      {"event open", EACCES,
       [](const std::string& n) {
         NamedEvent e;
         return NamedEvent::open(n, e);
       }},
      {"mutex", EACCES,
       [](const std::string& n) {
         NamedMutex m;
         return NamedMutex::open_or_create(n, m);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedName name("squat");
    vornel::testing::SquattedObject squatted(name.str(), 4096);
    ASSERT_TRUE(squatted.valid());
    EXPECT_EQ(c.use(name.str()), c.expected);
    EXPECT_TRUE(squatted.untouched());
  }
}

TEST(NamedMutexTest, HolderThatDiedIsRecoveredAtOnce) {
  ScopedName name("mtx_dead");
  NamedMutex mutex;
  ASSERT_EQ(NamedMutex::open_or_create(name.str(), mutex), 0);
  // The child exits holding the mutex (through the mapping it inherited; a
  // holder must not unmap the mutex, or the kernel cannot mark it abandoned).
  int status = in_child([&] { return mutex.lock(1000) == LockResult::acquired ? 0 : 3; });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  auto start = std::chrono::steady_clock::now();
  // The timeout is 5 s, but the lock must return within 1 s and report acquired_from_dead_owner,
  // because the holder exited without unlocking. After unlock, the next lock is a plain acquired:
  // recovery is reported once.
  EXPECT_EQ(mutex.lock(5000), LockResult::acquired_from_dead_owner);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  mutex.unlock();
  EXPECT_EQ(mutex.lock(100), LockResult::acquired);
  mutex.unlock();
}

TEST(NamedMutexTest, LiveHolderMakesLockTimeOut) {
  ScopedName name("mtx_busy");
  NamedMutex mutex;
  ASSERT_EQ(NamedMutex::open_or_create(name.str(), mutex), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    NamedMutex child;
    if (NamedMutex::open_or_create(name.str(), child) != 0 || child.lock(1000) != LockResult::acquired) _exit(2);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(3);
    pause();
    _exit(0);
  }
  char byte = 0;
  // The pipe makes sure the child holds the mutex before the parent tries, so the 100 ms lock
  // times out against a live holder. After SIGKILL and reaping, the same mutex is recovered from
  // the dead owner.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(mutex.lock(100), LockResult::timed_out);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(mutex.lock(1000), LockResult::acquired_from_dead_owner);
  mutex.unlock();
  close(ready[0]);
  close(ready[1]);
}

TEST(NamedEventTest, ManualResetSemantics) {
  ScopedName name("evt");
  NamedEvent event;
  ASSERT_EQ(NamedEvent::create(name.str(), event), 0);
  // The event records its creating process as owner and starts unset.
  EXPECT_EQ(event.owner(), getpid());
  EXPECT_FALSE(event.is_set());
  EXPECT_FALSE(event.wait(20ms));
  event.set();
  EXPECT_TRUE(event.wait(0ms));
  EXPECT_TRUE(event.wait(0ms)) << "stays set until reset";
  event.reset();
  EXPECT_FALSE(event.is_set());

  NamedEvent missing;
  EXPECT_EQ(NamedEvent::open(name.str() + "x", missing), ENOENT);
}

TEST(NamedEventTest, WakesSleeperInOtherProcess) {
  ScopedName name("evt_wake");
  NamedEvent event;
  ASSERT_EQ(NamedEvent::create(name.str(), event), 0);
  pid_t pid = fork();
  if (pid == 0) {
    NamedEvent child;
    if (NamedEvent::open(name.str(), child) != 0) _exit(2);
    _exit(child.wait(5s) ? 0 : 1);
  }
  usleep(100000);  // let the child pass its spin and sleep in the kernel
  event.set();
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(NamedEventTest, WaitAnyReportsWhichEventWhateverItsSpin) {
  for (Spin spin : {Spin::kKeepCore, Spin::kShareCore}) {
    SCOPED_TRACE(spin == Spin::kKeepCore ? "keeps its core" : "shares its core");
    ScopedName a("evt_a"), b("evt_b");
    NamedEvent first, second;
    ASSERT_EQ(NamedEvent::create(a.str(), first), 0);
    ASSERT_EQ(NamedEvent::create(b.str(), second), 0);
    const NamedEvent* both[] = {&first, &second};
    // With neither event set, wait_any returns -1 after 10 ms. Once the child sets the second
    // event, it returns that event's index, 1, in both spin modes.
    EXPECT_EQ(wait_any(both, 10ms, spin), -1);
    pid_t pid = fork();
    if (pid == 0) {
      NamedEvent child;
      if (NamedEvent::open(b.str(), child) != 0) _exit(2);
      usleep(50000);
      child.set();
      _exit(0);
    }
    EXPECT_EQ(wait_any(both, 5s, spin), 1);
    waitpid(pid, nullptr, 0);
  }
}

TEST(ProcessHandleTest, ExitStatusSignalAndLiveness) {
  // "kill -9 $$" kills the shell itself, so end() reports SIGKILL with exit status 0. Plain exits
  // report their code with signal 0.
  struct Case {
    const char* script;
    int exit_status;
    int signal;
  } cases[] = {{"exit 0", 0, 0}, {"exit 3", 3, 0}, {"kill -9 $$", 0, SIGKILL}};
  for (const Case& c : cases) {
    ProcessHandle child;
    ASSERT_EQ(ProcessHandle::spawn({"/bin/sh", "-c", c.script}, child), 0);
    ASSERT_TRUE(child.wait_for_end(5000)) << c.script;
    ASSERT_TRUE(child.end().has_value());
    EXPECT_EQ(child.end()->exit_status, c.exit_status) << c.script;
    EXPECT_EQ(child.end()->signal, c.signal) << c.script;
  }

  ProcessHandle sleeper;
  ASSERT_EQ(ProcessHandle::spawn({"/bin/sleep", "30"}, sleeper), 0);
  EXPECT_FALSE(sleeper.has_ended());
  EXPECT_TRUE(process_alive(sleeper.pid()));
  // watch follows a process this handle did not spawn. It must see the end within 1 s after the
  // sleeper is killed and reaped through its own handle.
  ProcessHandle watcher = ProcessHandle::watch(sleeper.pid());
  EXPECT_FALSE(watcher.has_ended());
  sleeper.kill_and_reap();
  EXPECT_TRUE(watcher.wait_for_end(1000));
  EXPECT_FALSE(process_alive(sleeper.pid()));

  ProcessHandle missing;
  // spawn itself returns ENOENT for a program that does not exist.
  EXPECT_EQ(ProcessHandle::spawn({"/nonexistent/program"}, missing), ENOENT);
}

}  // namespace
}  // namespace vornel::protocol
