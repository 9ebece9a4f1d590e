// Key bytes for tests: a script of bytes, each part available from a given time of the current
// clock on (at once by default). When every part has been read, the input has ended.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/console/keyboard.h"
#include "tests/support/fake_clock.h"

namespace test_support {

class ScriptedKeyInput : public platform::KeyInput, public ScheduledSource {
 public:
  // Bytes available at once (after everything added before).
  void Add(std::string_view bytes) { AddAt(0, bytes); }
  // Bytes available from monotonic time `ms` on, and not before what was added earlier.
  void AddAt(uint64_t ms, std::string_view bytes);

  // Hands over every part that is due; false when nothing is due and nothing is left.
  bool ReadAvailable(std::string& bytes) override;
  bool HasBufferedInput() override;
  int PollDescriptor() override { return -1; }
  uint64_t NextInputMs() override;

  // Parts not yet read.
  bool Exhausted() const { return parts_.empty(); }

 private:
  struct Part {
    uint64_t ms;
    std::string bytes;
  };
  std::deque<Part> parts_;
};

}  // namespace test_support
