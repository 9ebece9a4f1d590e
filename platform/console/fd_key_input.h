// Key bytes from a descriptor: the terminal, a pipe or a file on standard input.
#pragma once

#include <string>

#include "platform/console/keyboard.h"

namespace platform {

class FdKeyInput : public KeyInput {
 public:
  // -1 for no input at all: it has ended from the start.
  explicit FdKeyInput(int fd) : fd_(fd), at_end_(fd < 0) {}

  // Reads at most one chunk, and only when the descriptor has data, so it never blocks. The end
  // of a pipe or file, a terminal that hung up and a read error all end the input.
  bool ReadAvailable(std::string& bytes) override;
  bool HasBufferedInput() override { return false; }
  // Once the input has ended it is not polled any more: it would always be "ready".
  int PollDescriptor() override { return at_end_ ? -1 : fd_; }

 private:
  int fd_;
  bool at_end_;
};

}  // namespace platform
