/*
 * Passes on waiting key bytes until the first reported end, which is remembered for good.
 */
#include "platform/console/fd_key_input.h"

#include "platform/system/descriptor_io.h"

namespace platform {

bool FdKeyInput::ReadAvailable(std::string& bytes) {
  if (at_end_) return false;
  if (ReadWaiting(fd_, bytes) == ReadOutcome::kEnded) at_end_ = true;
  return !at_end_;
}

}  // namespace platform
