// A serial line or terminal as the caller's line: raw 8N1, every byte passed as it is, carrier
// from DCD where the line has modem control, DTR lowered to hang up. Releasing it puts back the
// settings it was found with, but never lowers DTR on the way out: HUPCL stays off on a device
// this program opened, so that closing it leaves the caller connected for the BBS.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/lines/caller_line.h"

namespace platform {

// Opens the device at `path` (a serial port, a USB serial adapter, a pseudo-terminal) without
// waiting for carrier and without making it the controlling terminal. `bits_per_second` sets the
// speed when the line has one of that rate; nullopt leaves the speed as it is. nullptr when the
// device cannot be opened or is no terminal.
std::unique_ptr<CallerLine> OpenSerialDevice(const std::string& path,
                                             std::optional<uint32_t> bits_per_second);

// Takes over the terminal on `input` (written to through `output`), speed left alone; `owned`:
// the descriptors are closed at release. nullptr when `input` is no terminal.
std::unique_ptr<CallerLine> TakeTerminal(int input, int output, bool owned);

}  // namespace platform
