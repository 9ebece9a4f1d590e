// What a full-screen program leaves in its terminal's output: its screen drawn on the terminal's
// alternate screen, entered with its first byte and left, with the colours reset and the cursor
// shown, as the last thing but what it writes on the shell's screen afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

namespace e2e {

// `after`: what follows the leave, CR left out (a terminal turns the program's CR LF into CR CR
// LF).
::testing::AssertionResult UsedTheAlternateScreen(std::string_view output,
                                                  std::string_view after = "");

// A program that ended before it drew a picture: the terminal got `text` only (CR left out), no
// alternate screen.
::testing::AssertionResult WroteOnlyOnTheShellsScreen(std::string_view output,
                                                      std::string_view text);

}  // namespace e2e
