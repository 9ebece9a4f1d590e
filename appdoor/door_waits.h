// The door's own waits: fixed pauses, and the help's wait for a key that it leaves unread. What
// was written reaches the caller before the door sleeps.
#pragma once

#include <cstdint>

namespace appdoor {

void DoorPause(uint32_t milliseconds);

// Returns once KeyWaiting reports a key, which stays unread. KeyWaiting keeps the status line and
// the idle limit going; between two looks the door sleeps until input comes or a second passes.
void WaitUntilKeyWaiting();

}  // namespace appdoor
