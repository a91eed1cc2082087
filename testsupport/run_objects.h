// The shared-memory objects of one run of a tool, found in /dev/shm by the
// names the tool and its hosts give them, so that a test running beside
// others looks at its own objects only.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vornel::testing {

// Objects named after `client` (its process events, the objects of its
// queues, whose keys are client + 0x10000 * n) or after one of `hosts`
// (their TCBs).
std::vector<std::string> objects_of_run(pid_t client, const std::vector<pid_t>& hosts);

// The hosts that wrote "start PID" into the run record file that MS_RUNRECORD
// named for them.
std::vector<pid_t> hosts_in_run_record(const std::filesystem::path& record);

}  // namespace vornel::testing
