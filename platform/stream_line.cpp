/*
 * Presents a pair of open descriptors as a caller line that is no socket and cannot be hung up,
 * with DescriptorLine underneath doing the rest.
 */
#include "platform/stream_line.h"

#include <sys/ioctl.h>
#include <sys/stat.h>

#include "platform/descriptor_io.h"

namespace platform {

namespace {

class StreamLine final : public DescriptorLine {
 public:
  StreamLine(int input, int output) : DescriptorLine(input, output, false) {}

  bool IsSocket() const override { return false; }
  bool HangUp() override { return false; }

  void WaitUntilSent(uint32_t stall_limit_ms) override {
    struct stat status;
    // A regular file or any other kind of output returns at once, as does a failed fstat; only a
    // pipe is waited on.
    if (::fstat(output_, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
    // A pipe tells how much of it its reader has not taken yet.
    WaitForEmptyQueue(
        [this]() -> std::optional<int> {
          int queued = 0;
          if (::ioctl(output_, FIONREAD, &queued) != 0) return std::nullopt;
          return queued;
        },
        stall_limit_ms);
  }
};

}  // namespace

std::unique_ptr<CallerLine> TakeStreams(int input, int output) {
  return std::make_unique<StreamLine>(input, output);
}

}  // namespace platform
