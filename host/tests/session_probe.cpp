// A minimal console tool for the host tests: opens a design file through the
// library, prints two TCB values, closes, and exits with the status (mod 256).
//   session_probe FILE            open, read, close
//   session_probe FILE die-locked open, then die holding the queue mutex
//   session_probe FILE host-killed open, kill the host, ask it something
//                                  and end without closing

#include "client/connection/host_connection.h"
#include "client/session/session.h"
#include "protocol/named_mutex.h"
#include "protocol/object_names.h"
#include "protocol/tcb_layout.h"

#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  using namespace vornel;
  if (argc < 2) return 2;
  std::int16_t status = 0;
  std::int16_t mode = 1;
  client::indfpi(nullptr, argv[1], nullptr, nullptr, &mode, nullptr, &status, nullptr);
  std::printf("open %d\n", status);
  if (status != 0) {
    client::prt_error(&status);
    return status & 255;
  }
  if (argc > 2 && std::strcmp(argv[2], "die-locked") == 0) {
    protocol::NamedMutex mutex;
    if (protocol::NamedMutex::open_or_create(protocol::queue_mutex_name(client::connection_state().queue.key()),
                                             mutex) != 0)
      return 2;
    mutex.lock(5000);
    std::fflush(stdout);
    raise(SIGKILL);
  }
  if (argc > 2 && std::strcmp(argv[2], "host-killed") == 0) {
    kill(static_cast<pid_t>(protocol::kTcbHostProcessId.load(client::tcb_bytes())), SIGKILL);
    char value[16];
    std::int16_t size = sizeof value;
    const int asked = client::host_config_variable("PATH", value, &size, &status);
    std::printf("asked %d\n", asked);
    return 0;  // without dedfpi: what the library holds is released at exit
  }
  std::int16_t words = 16;
  std::int16_t dimension = 0;
  std::int32_t uor = 0;
  client::rdtcbasc("NDICES", &words, &dimension, &status);
  client::rdtcbasc("EU.UOR", &words, &uor, &status);
  std::printf("NDICES %d EU.UOR %d\n", dimension, uor);
  int closed = client::dedfpi(nullptr);
  std::printf("close %d\n", closed);
  return closed & 255;
}
