// dgnhost: the design host. Opens the design file, attaches to the client's
// message queue and serves requests until its last client closes.

#include "help/help_request.h"
#include "help/help_texts.h"
#include "host/database/database_name.h"
#include "host/host_options.h"
#include "host/host_session.h"
#include "host/server.h"
#include "protocol/process.h"
#include "protocol/stale_objects.h"
#include "protocol/status.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::atomic<bool> stop_requested{false};

extern "C" void request_stop(int) { stop_requested.store(true); }

// Tools look for the TCB variable table through MS_RSRC; without one in the
// environment, point it at dgnhost.rsc beside this program (the build tree)
// or in ../share/vornel from it (an installed tree).
void default_resource_file(const char* argv0) {
  if (std::getenv("MS_RSRC") != nullptr) return;
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  for (const std::filesystem::path& resource :
       {self.parent_path() / "dgnhost.rsc", self.parent_path().parent_path() / "share" / "vornel" / "dgnhost.rsc"}) {
    if (std::filesystem::exists(resource, error)) {
      setenv("MS_RSRC", resource.c_str(), 0);
      return;
    }
  }
}

// A run driver learns whether each host of its run served its client to the
// end: when MS_RUNRECORD names a file, a host started by a client appends
// "start PID" to it, and "end PID" once it has ended unstopped. A host that
// was killed, or stopped by a signal, never writes its end. The driver names
// the file through its descriptor of the run-state folder; a link at the
// name is never written through.
void record_in_run(const char* what) {
  const char* record = std::getenv("MS_RUNRECORD");
  if (record == nullptr || *record == '\0') return;
  const int fd = ::open(record, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return;
  const std::string line = std::string(what) + " " + std::to_string(::getpid()) + "\n";
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

std::uint32_t key_from_environment() {
  const char* value = std::getenv("MSGKEY");
  return value != nullptr ? static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10)) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vornel;
  std::string error;
  if (help::asks_for_version(argc, argv)) return help::print_version("dgnhost");
  auto options = host::parse_host_options(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "dgnhost: %s\n\n%s", error.c_str(), help::kDgnhostUsage.data());
    return 2;
  }
  if (options->help) {
    std::fwrite(help::kDgnhostHelp.data(), 1, help::kDgnhostHelp.size(), stdout);
    return 0;
  }
  // A run driver whose tools were stopped or died removes what they left.
  if (options->sweep) {
    protocol::remove_stale_objects();
    return 0;
  }
  default_resource_file(argv[0]);
  struct sigaction action {};
  action.sa_handler = request_stop;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // A file-size limit answers a write that would pass it with 960, as a
  // full disk does, instead of ending the host.
  std::signal(SIGXFSZ, SIG_IGN);
  // A host started by its client ends with it, closing its file, so that a
  // killed tool leaves no host writing behind it.
  if (options->started_by_client) prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (options->started_by_client) record_in_run("start");

  host::HostSession session;
  // A run driver that keeps a PostgreSQL run's changes only when its joiner
  // completes names the file that records the commit point (its run-state
  // folder, reached through the descriptor it passes on).
  if (const char* journal = std::getenv("MS_DBCOMMIT"); journal != nullptr && *journal != '\0')
    session.database.set_commit_journal(journal);
  // A PostgreSQL server in MS_SERVER serves the databases that clients name
  // by their short names (the joiner's database name is at most 31 characters).
  if (const char* server = std::getenv("MS_SERVER");
      server != nullptr && host::database::names_postgres_database(server))
    session.database.set_postgres_server(server);
  // The run driver names an SQLite file whose path does not fit the joiner's
  // database name by a short name in MS_DBNAME and its path in MS_DBPATH;
  // only that exact name opens that path.
  if (const char* name = std::getenv("MS_DBNAME"), *path = std::getenv("MS_DBPATH"); name != nullptr && path != nullptr)
    session.database.set_sqlite_path(name, path);
  session.startup_status = session.file.open(options->design_file);
  // Without its file the host only tells its client so and ends: no TCB.
  if (session.startup_status == 0) {
    if (int rc = session.tcb.create(); rc != 0) {
      std::fprintf(stderr, "dgnhost: cannot create the TCB object (errno %d)\n", rc);
      return protocol::kIndfpiInitialization;
    }
    session.tcb.load_header(session.file.header());
  }

  host::Server server(session);
  std::uint32_t key = key_from_environment();
  if (options->started_by_client) {
    if (key == 0 || server.add_queue(key, false, true) != 0) {
      std::fprintf(stderr, "dgnhost: cannot attach to the queue of MSGKEY=%u\n", key);
      return protocol::kIndfpiInitialization;
    }
  } else {
    if (session.startup_status != 0) {
      std::fprintf(stderr, "dgnhost: %s: not a design file or cannot be opened\n", options->design_file.c_str());
      return session.startup_status;
    }
    int rc = -1;
    if (key != 0) {
      rc = server.add_queue(key, true, false, true);
    } else {
      const auto pid = static_cast<std::uint32_t>(protocol::current_process_id());
      for (std::uint32_t n = 1; n <= 128 && rc != 0; ++n) {
        key = pid + 0x10000u * n;
        rc = server.add_queue(key, true, false, true);
      }
    }
    if (rc != 0) {
      std::fprintf(stderr, "dgnhost: cannot create the queue of MSGKEY=%u (%d)\n", key, rc);
      return protocol::kIndfpiInitialization;
    }
    std::printf("MSGKEY=%u TCBKEY=%s\n", key, session.tcb.name().c_str());
    std::fflush(stdout);
  }

  // The end is recorded when the client ended the service, even when the
  // signal its exit sends arrives while the host closes its file: only a
  // host stopped before that has not served its client to the end.
  const bool served = server.run(stop_requested);
  session.file.close();
  session.tcb.remove();
  if (options->started_by_client && served) record_in_run("end");
  // A file that could not be opened ends the host with that status; the
  // client sees it (modulo 256) and reports the code.
  return session.startup_status;
}
