#include "host/host_tcb.h"

#include "host/tcb_variables.h"
#include "protocol/object_names.h"
#include "protocol/process.h"
#include "protocol/tcb_layout.h"
#include "protocol/wire.h"

#include <atomic>
#include <cerrno>

namespace vornel::host {

int HostTcb::create() {
  const auto pid = protocol::current_process_id();
  // The clients learn the name from the connect reply, so a name that
  // another user took first is passed over for "/dgnTcb<pid>_<n>".
  int error = EEXIST;
  for (unsigned n = 0; n < kNameAttempts && error == EEXIST; ++n) {
    error = protocol::SharedMemory::create_or_replace(protocol::tcb_name(pid, n), protocol::kTcbBytes, memory_);
  }
  if (error != 0) return error;
  auto out = bytes();
  protocol::kTcbHostProcessId.store(out, static_cast<std::int32_t>(pid));
  protocol::store(out, tcb_offset::kGraphicGroup, std::int16_t{1});
  return 0;
}

void HostTcb::remove() {
  if (!memory_.valid()) return;
  protocol::SharedMemory::remove(memory_.name());
  memory_.close();
}

void HostTcb::load_header(const DesignHeader& header) {
  auto out = bytes();
  protocol::kTcbDimension.store(out, static_cast<std::int16_t>(header.dimension));
  protocol::store(out, tcb_offset::kSubunitsPerMaster, header.subunits_per_master);
  protocol::store(out, tcb_offset::kUorsPerSubunit, header.uors_per_subunit);
  protocol::store(out, tcb_offset::kMasterUnitName, header.master_unit_name);
  protocol::store(out, tcb_offset::kSubUnitName, header.sub_unit_name);
  for (std::size_t axis = 0; axis < 3; ++axis)
    protocol::store(out, tcb_offset::kGlobalOrigin + 8 * axis, header.global_origin[axis]);
}

std::uint32_t HostTcb::take_join_key() {
  if (!memory_.valid()) return 0;
  // Clients write this word without any lock; read and clear it atomically.
  auto* word = reinterpret_cast<std::uint32_t*>(memory_.data() + protocol::kTcbIpcKey.offset);
  return std::atomic_ref<std::uint32_t>(*word).exchange(0);
}

}  // namespace vornel::host
