/*
 * Hands out scripted key bytes once the current clock has reached their time, keeping the parts in
 * a queue ordered by time.
 */
#include "tests/support/scripted_key_input.h"

#include <algorithm>

namespace test_support {

void ScriptedKeyInput::AddAt(uint64_t ms, std::string_view bytes) {
  // A part never becomes due before the one added ahead of it.
  if (!parts_.empty()) ms = std::max(ms, parts_.back().ms);
  parts_.push_back(Part{ms, std::string(bytes)});
}

bool ScriptedKeyInput::ReadAvailable(std::string& bytes) {
  if (parts_.empty()) return false;
  uint64_t now = platform::CurrentClock().MonotonicMs();
  while (!parts_.empty() && parts_.front().ms <= now) {
    bytes += parts_.front().bytes;
    parts_.pop_front();
  }
  // True with nothing appended means that input is still to come; the end is reported only by the
  // call after the last part was taken.
  return true;
}

bool ScriptedKeyInput::HasBufferedInput() {
  return !parts_.empty() && parts_.front().ms <= platform::CurrentClock().MonotonicMs();
}

uint64_t ScriptedKeyInput::NextInputMs() {
  return parts_.empty() ? platform::kNoDeadline : parts_.front().ms;
}

}  // namespace test_support
