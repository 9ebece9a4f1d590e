// Reading, writing and watching one descriptor of a caller's line, the same way for terminals,
// sockets and pipes: neither reads nor writes wait, and a line whose other side has gone is
// reported as ended instead of raising a signal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class ReadOutcome {
  kData,     // bytes were appended
  kNothing,  // nothing has arrived yet
  kEnded,    // the other side closed or hung up, or the descriptor failed
};

// Appends one chunk of what has arrived on `fd`, without waiting.
[[nodiscard]] ReadOutcome ReadWaiting(int fd, std::string& bytes);

// Writes what `fd` takes at once, without waiting, also on a descriptor left in blocking mode: the
// number of bytes taken (0 when it is full), or nullopt when the line has ended. Never SIGPIPE.
[[nodiscard]] std::optional<size_t> WriteWaiting(int fd, std::string_view bytes);

// For a signal handler that ends the program: puts back the mode of a descriptor that a write of
// WriteWaiting had made non-blocking at that moment. Async-signal-safe.
void RestoreBlockingAfterSignal();

// Sleeps until `fd` can take output or has failed, or `timeout_ms` has passed; false on time-out.
bool WaitUntilWritable(int fd, int timeout_ms);

// True when `fd` reports that its other side has gone: hung up, closed for sending, or in error.
// Data still waiting to be read does not count against it.
bool OtherSideGone(int fd);

// Waits while `queued` (bytes written but not yet sent on, or nullopt when the descriptor cannot
// tell) is above 0, and gives up once it has not fallen for `stall_limit_ms`. True when it
// reached 0.
bool WaitForEmptyQueue(const std::function<std::optional<int>()>& queued, uint32_t stall_limit_ms);

// What kind of thing a descriptor is.
enum class DescriptorKind { kTerminal, kSocket, kOther, kClosed };
DescriptorKind KindOf(int fd);

}  // namespace platform
