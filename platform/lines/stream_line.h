// Pipes or files as the caller's line: no modem lines and nothing to hang up; the line ends with
// its input.
#pragma once

#include <memory>

#include "platform/lines/caller_line.h"

namespace platform {

// Takes over `input` and `output`, handed over open; they stay open at release.
std::unique_ptr<CallerLine> TakeStreams(int input, int output);

}  // namespace platform
