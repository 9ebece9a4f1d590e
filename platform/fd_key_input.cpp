/*
 * Collects the bytes that are ready, using a poll with zero timeout so that an idle descriptor is
 * not read. True may mean that nothing came; false means the end, which at_end_ makes permanent.
 */
#include "platform/fd_key_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool FdKeyInput::ReadAvailable(std::string& bytes) {
  if (at_end_) return false;
  pollfd descriptor{fd_, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&descriptor, 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return true;
  if (descriptor.revents & POLLNVAL) {
    at_end_ = true;
    return false;
  }
  char buffer[4096];
  ssize_t n;
  do {
    n = ::read(fd_, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    bytes.append(buffer, static_cast<size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  // Zero bytes or any other read error ends the input.
  at_end_ = true;
  return false;
}

}  // namespace platform
