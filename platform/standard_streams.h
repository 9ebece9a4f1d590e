// What the standard streams are connected to, for a program that must not write where its screen
// or its caller is.
#pragma once

namespace platform {

// Standard error is a terminal that standard input or standard output is on as well: a line
// written to it lands in the picture drawn there (the sysop's screen, or a caller's).
bool StandardErrorSharesATerminal();

}  // namespace platform
