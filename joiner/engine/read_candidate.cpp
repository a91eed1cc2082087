/*
 * Reads the element at a file position into the element buffer for one of five walk places, and
 * tells whether it is a point element. Each place has its own row in kSites, with the messages
 * printed when the read fails or the element is marked deleted and the exit status for each.
 * read_candidate finds the row with site_of, reads, and on a failure or a deleted element prints
 * that row's message and throws RunEnd through stop. Only ring_return has no read-failure exit, so
 * a failed read there returns with read false. Otherwise an element whose vertex kind is origin
 * counts as a point element.
 */
#include "joiner/engine/read_candidate.h"

#include <array>
#include <optional>

#include "format/element_vertices.h"
#include "joiner/console_print.h"
#include "joiner/exit_status.h"
#include "joiner/run/run_end.h"

namespace vornel::joiner {
namespace {

// What one place prints and how the run ends there.
struct ReadSite {
  ReadPlace place;
  // Takes the read status, the point-table record and the position; some rows print only part of
  // these.
  void (*read_failed)(std::ostream& out, std::int16_t status, std::int32_t record, std::int32_t position);
  std::optional<int> read_failed_exit;  // none: the walk goes on
  void (*deleted)(std::ostream& out, std::int32_t position);
  int deleted_exit;
};

// The rows differ only in message text and exit statuses; callers pick a row by the ReadPlace they
// pass.
constexpr std::array<ReadSite, 5> kSites{{
    {ReadPlace::chain_start,
     [](std::ostream& out, std::int16_t status, std::int32_t record, std::int32_t position) {
       print(out, "\n(2) rddfpi error(%d) - element %d at offset: %d", status, record, position);
     },
     kExitChainStartReadFailed,
     [](std::ostream& out, std::int32_t position) {
       print(out, "\nAbnormal Exit\n(1) read deleted element at %ld - check currency of input data\n",
             static_cast<long>(position));
     },
     kExitChainStartDeleted},
    {ReadPlace::line_candidate,
     [](std::ostream& out, std::int16_t status, std::int32_t, std::int32_t position) {
       print(out, "\n(3) rddfpi error(%d) at offset: %d", status, position);
     },
     kExitCandidateReadFailed,
     [](std::ostream& out, std::int32_t position) {
       print(out, "\nAbnormal Exit\n(2) read deleted element at %ld - check currency of input data\n",
             static_cast<long>(position));
     },
     kExitCandidateDeleted},
    {ReadPlace::ring_start,
     [](std::ostream& out, std::int16_t, std::int32_t record, std::int32_t position) {
       print(out, "\n(4) rddfpi error - element %d at offset: %d", record, position);
     },
     kExitRingStartReadFailed,
     [](std::ostream& out, std::int32_t position) {
       print(out, "\nAbnormal Exit\n(4) read deleted element at %ld - check currency of input data",
             static_cast<long>(position));
     },
     kExitRingStartDeleted},
    {ReadPlace::ring_candidate,
     [](std::ostream& out, std::int16_t, std::int32_t, std::int32_t position) {
       print(out, "\n(5) rddfpi error at offset: %d", position);
     },
     kExitRingCandidateReadFailed,
     [](std::ostream& out, std::int32_t position) {
       print(out, "\nAbnormal Exit\n(4) read deleted element at %ld - check currency of input data",
             static_cast<long>(position));
     },
     kExitRingCandidateDeleted},
    {ReadPlace::ring_return,
     [](std::ostream& out, std::int16_t, std::int32_t, std::int32_t position) {
       print(out, "\n(6) rddfpi error at offset: %d", position);
     },
     std::nullopt,
     [](std::ostream& out, std::int32_t position) {
       print(out, "\nAbnormal Exit\n(5) read deleted element at %ld - check currency of input data",
             static_cast<long>(position));
     },
     kExitRingReturnCandidateDeleted},
}};

const ReadSite& site_of(ReadPlace place) {
  for (const ReadSite& site : kSites)
    if (site.place == place) return site;
  // A place with no row falls back to the chain_start row's messages and exits.
  return kSites.front();
}

[[noreturn]] void stop(std::ostream& out, int status) {
  // Flushing first makes the row's message reach the output before the throw unwinds the run.
  out.flush();
  throw RunEnd{status};
}

}  // namespace

ReadOutcome read_candidate(ElementBuffer& element, std::ostream& out, ReadPlace place, std::int32_t record,
                           std::int32_t position) {
  const ReadSite& site = site_of(place);
  ReadOutcome outcome;
  const std::int16_t status = element.read(position);
  if (status != 0) {
    site.read_failed(out, status, record, position);
    // With an exit status the throw leaves here, so only ring_return goes on to the deleted check
    // after a failed read.
    if (site.read_failed_exit) stop(out, *site.read_failed_exit);
    outcome.read = false;
  }
  // After a failed read at ring_return the buffer holds the element read
  // before, and that one is checked.
  if (element.view().deleted()) {
    site.deleted(out, position);
    stop(out, site.deleted_exit);
  }
  outcome.point_element = format::vertex_kind(element.view().type()) == format::VertexKind::origin;
  return outcome;
}

}  // namespace vornel::joiner
