// When the door's waits renew the status line (and with it test the time limit): every key check
// of KeyWaiting, and in the key wait every 1000 looks at both sides (KeyPollCount), or once
// a second has passed since the last renewal, whichever comes first. A wait sleeps no longer than
// the next renewal, so an idle door wakes once a second to keep the minutes current and the time
// limit on time. The line itself is drawn through a hook, since it is built on the writer; the
// load-time initialisation installs the runtime's own (DrawStatusLine).
#pragma once

#include <cstdint>

namespace door {

// What draws the status line; nullptr for nothing.
void SetStatusLineDrawing(void (*draw)());

// Draws the status line now when StatusLineOn; the cadence is not touched.
void DrawStatusLineIfOn();

// One look of the key wait at both sides: counted in KeyPollCount, and the line renewed (the count
// back to 0) at the 1000th or once the renewal is due.
void CountKeyWaitLook();

// Renews the line when its renewal is due at `now_ms`, for a wait that does not count looks.
void RenewStatusLineIfDue(uint64_t now_ms);

// When the next renewal is due, on the monotonic clock: never more than a second after `now_ms`
// (a clock swapped in for another keeps the line current as well).
uint64_t NextRenewalMs(uint64_t now_ms);

}  // namespace door
