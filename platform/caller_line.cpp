/*
 * Picks the line to the caller by the kind of the input descriptor: a terminal or a socket goes to
 * its own taker, and any other open input is wrapped with the output in a StreamLine. The output's
 * kind is not matched against the input's.
 */
#include "platform/caller_line.h"

#include <sys/ioctl.h>
#include <sys/stat.h>

#include "platform/descriptor_io.h"
#include "platform/serial_line.h"
#include "platform/socket_line.h"

namespace platform {

namespace {

// Pipes or files: no modem lines and nothing to hang up; the line ends with the input.
class StreamLine final : public CallerLine {
 public:
  StreamLine(int input, int output) : input_(input), output_(output) {}

  int InputDescriptor() const override { return input_; }
  int OutputDescriptor() const override { return output_; }
  bool IsSocket() const override { return false; }

  bool ReadWaiting(std::string& bytes) override {
    // The qualifier reaches the free function, which this member's name hides; every outcome but
    // kEnded keeps the line up.
    return platform::ReadWaiting(input_, bytes) != ReadOutcome::kEnded;
  }

  std::optional<size_t> WriteWaiting(std::string_view bytes) override {
    return platform::WriteWaiting(output_, bytes);
  }

  bool Connected() override { return !OtherSideGone(input_); }

  bool HangUp() override { return false; }

  void WaitUntilSent(uint32_t stall_limit_ms) override {
    struct stat status;
    // Only a pipe is waited for; a regular file, or a failed fstat, returns at once.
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

  // Nothing to undo: the constructor only stored the two numbers, and this class never closes
  // them.
  void Release() override {}

 private:
  int input_;
  int output_;
};

}  // namespace

std::unique_ptr<CallerLine> AdoptCallerDescriptors(int input, int output) {
  // Checked first, so that a closed output gives null before a terminal or socket is taken.
  if (KindOf(output) == DescriptorKind::kClosed) return nullptr;
  switch (KindOf(input)) {
    case DescriptorKind::kTerminal:
      return TakeTerminal(input, output, false);
    case DescriptorKind::kSocket:
      return TakeSocket(input, output, false);
    case DescriptorKind::kOther:
      return std::make_unique<StreamLine>(input, output);
    case DescriptorKind::kClosed:
      break;
  }
  return nullptr;
}

}  // namespace platform
