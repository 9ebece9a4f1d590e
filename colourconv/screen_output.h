// The converter's messages: plain lines on standard output, a progress dot per unit, and the lines
// that tell why a run fails on standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace colourconv {

// Gives standard output a large buffer; called before the first message.
void ScreenStart();

void ScreenWrite(std::string_view text);
void ScreenWriteLine(std::string_view text = {});
// Puts out what is buffered, for a prompt or a dot that must be seen now.
void ScreenFlush();
// A line that tells why the run fails, on standard error: after what standard output holds, so
// that a screen shows the two in order.
void ScreenWriteFailure(std::string_view line);

// The dots of a conversion run, one per unit. With a pause, each dot is put out at once and
// followed by the pause. Without one, dots are counted and written in blocks, so that a run at
// full speed costs little more than the copy; those still counted are written when the run ends,
// also when a file error cuts it short.
class ProgressDots {
 public:
  explicit ProgressDots(uint32_t pause_ms) : pause_ms_(pause_ms) {}
  ProgressDots(const ProgressDots&) = delete;
  ProgressDots& operator=(const ProgressDots&) = delete;
  ~ProgressDots() { WriteCounted(); }

  // The dots of `units` more units.
  void Add(size_t units) {
    if (pause_ms_ != 0) return DotsAndPauses(units);
    counted_ += units;
    if (counted_ >= kBlockSize) WriteCounted();
  }

 private:
  static constexpr size_t kBlockSize = 65536;

  void DotsAndPauses(size_t units);
  void WriteCounted();

  uint32_t pause_ms_;
  size_t counted_ = 0;
};

}  // namespace colourconv
