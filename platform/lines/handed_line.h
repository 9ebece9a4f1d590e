// The caller's line on descriptors the program was handed already connected, whatever they are.
#pragma once

#include <memory>

#include "platform/lines/caller_line.h"

namespace platform {

// Takes over descriptors the program was handed already connected (`input` and `output` may be
// the same): a terminal, a socket, or pipes and files. A terminal is put into raw mode, its speed
// left alone. nullptr when `input` or `output` is not open.
std::unique_ptr<CallerLine> AdoptCallerDescriptors(int input, int output);

}  // namespace platform
