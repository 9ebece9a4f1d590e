#include "platform/console/keyboard.h"

#include <algorithm>
#include <vector>

#include "platform/files/program_exit.h"
#include "shared/control_codes.h"

namespace platform {

Keyboard::Keyboard(KeyInput& input, bool decode) : input_(input), decode_(decode) {}

bool Keyboard::KeyByteWaiting() {
  Pump();
  return !keys_.empty();
}

char Keyboard::ReadKey() {
  for (;;) {
    Pump();
    if (!keys_.empty()) {
      const char key = keys_.front().byte;
      if (!keys_.front().put) --typed_waiting_;
      keys_.pop_front();
      return key;
    }
    if (at_end_) Halt(kEndOfKeysExitCode);
    WaitForInput({}, kNoDeadline);
  }
}

void Keyboard::DiscardWaiting() {
  Pump();
  keys_.clear();
  typed_waiting_ = 0;
  after_prefix_ = false;
  // A sequence half received stays with the decoder: its tail must not come out as characters.
}

bool Keyboard::TakeExtendedKey(uint8_t scan_code) {
  Pump();
  for (size_t i = 0; i + 1 < keys_.size(); ++i) {
    if (keys_[i].byte != '\0') continue;
    if (static_cast<uint8_t>(keys_[i + 1].byte) == scan_code) {
      if (!keys_[i].put) typed_waiting_ -= 2;
      keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i),
                  keys_.begin() + static_cast<std::ptrdiff_t>(i + 2));
      return true;
    }
    ++i;  // past the scan code of another extended key
  }
  return false;
}

void Keyboard::PutKeys(std::string_view keys) {
  Pump();  // what the input has brought was typed first
  std::string fitting;
  for (size_t at = 0; at < keys.size();) {
    const size_t length = keys[at] == '\0' && at + 1 < keys.size() ? 2 : 1;
    if (keys_.size() + fitting.size() + length <= kBufferLimit) fitting += keys.substr(at, length);
    at += length;
  }
  if (Append(fitting, true)) break_handler_();
}

void Keyboard::WaitForInput(std::span<InputSource* const> others, uint64_t deadline_ms) {
  if (wait_hook_) wait_hook_();
  const bool ended_before = at_end_;
  Pump();
  // An input that has just ended is not waited on any more; the caller looks again and finds the
  // end, instead of sleeping on the other sources alone.
  if (!keys_.empty() || (at_end_ && !ended_before)) return;
  Sleep(others, deadline_ms);
}

void Keyboard::WaitForNewInput(std::span<InputSource* const> others, uint64_t deadline_ms) {
  if (wait_hook_) wait_hook_();
  Pump();
  Sleep(others, deadline_ms);
}

void Keyboard::Sleep(std::span<InputSource* const> others, uint64_t deadline_ms) {
  std::vector<InputSource*> sources;
  if (!at_end_) sources.push_back(&input_);
  if (wake_source_ != nullptr) sources.push_back(wake_source_);
  sources.insert(sources.end(), others.begin(), others.end());
  CurrentClock().WaitForInput(sources, std::min(deadline_ms, decoder_.Deadline()));
}

void Keyboard::Pump() {
  std::string bytes;
  at_end_ = !input_.ReadAvailable(bytes);  // asked every time: a test script may go on
  std::string keys;
  if (!decode_) {
    keys = std::move(bytes);
  } else if (at_end_) {
    decoder_.Feed(bytes, CurrentClock().MonotonicMs(), keys);
    decoder_.Finish(keys);
  } else {
    decoder_.Feed(bytes, CurrentClock().MonotonicMs(), keys);
  }
  if (Append(keys, false)) break_handler_();
  // The typed keys go while the check says no, those that came before included; keys put in by
  // PutKeys stay. Asked only while typed keys wait: the check may cost a system call.
  if (typed_waiting_ > 0 && accepted_ && !accepted_()) {
    std::erase_if(keys_, [](const WaitingKey& key) { return !key.put; });
    typed_waiting_ = 0;
  }
}

bool Keyboard::Append(const std::string& keys, bool put) {
  bool ctrl_c = false;
  // Put keys come whole, so that an extended key of theirs is told from a typed one half read.
  bool put_prefix = false;
  bool& after_prefix = put ? put_prefix : after_prefix_;
  for (char key : keys) {
    if (after_prefix) {
      after_prefix = false;  // a scan code, whatever its value
    } else if (key == '\0') {
      after_prefix = true;
    } else if (key == shared::kCtrlC && break_handler_) {
      ctrl_c = true;
      continue;
    }
    keys_.push_back(WaitingKey{key, put});
    if (!put) ++typed_waiting_;
  }
  return ctrl_c;
}

}  // namespace platform
