#pragma once
// Shared objects outlive a process that was killed. Before a client or host
// sets up its own, it removes those whose owners have all died: process
// events and TCBs named after a dead process, queue events of dead
// attachments, and queues with no live attachment whose creator (pid and
// start time, kept in the queue) is dead, attached or not. Objects another
// user made under these names are left alone.

namespace vornel::protocol {

void remove_stale_objects();

}  // namespace vornel::protocol
