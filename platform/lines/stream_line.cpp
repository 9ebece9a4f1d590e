#include "platform/lines/stream_line.h"

#include <sys/ioctl.h>
#include <sys/stat.h>

namespace platform {

namespace {

class StreamLine final : public DescriptorLine {
 public:
  StreamLine(int input, int output)
      : DescriptorLine(input, output, false), output_is_pipe_(IsPipe(output)) {}

  bool IsSocket() const override { return false; }
  bool HangUp() override { return false; }

  // A pipe tells how much of it its reader has not taken yet; anything else (a file, a terminal
  // written to beside a pipe) tells nothing here.
  std::optional<int> HeldOutput() override {
    int queued = 0;
    if (!output_is_pipe_ || ::ioctl(output_, FIONREAD, &queued) != 0) return std::nullopt;
    return queued;
  }

 private:
  static bool IsPipe(int fd) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
  }

  const bool output_is_pipe_;
};

}  // namespace

std::unique_ptr<CallerLine> TakeStreams(int input, int output) {
  return std::make_unique<StreamLine>(input, output);
}

}  // namespace platform
