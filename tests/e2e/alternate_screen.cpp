/*
 * Checks a program's captured terminal output for its use of the alternate screen.
 * UsedTheAlternateScreen tests in turn the entry at the first byte, that no second entry follows,
 * the leave, and the text after it; the first test that fails gives the message. Both checks
 * compare texts through WithoutCr, so CRs never decide the result.
 */
#include "tests/e2e/alternate_screen.h"

#include <string>

namespace e2e {

namespace {

constexpr std::string_view kEnter = "\x1b[?1049h";
constexpr std::string_view kLeave = "\x1b[0m\x1b[?25h\x1b[?1049l";

// Drops a CR wherever it stands, so "a\r\r\n" and "a\n" compare equal.
std::string WithoutCr(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

}  // namespace

::testing::AssertionResult UsedTheAlternateScreen(std::string_view output, std::string_view after) {
  if (!output.starts_with(kEnter)) {
    return ::testing::AssertionFailure()
           << "does not begin on the alternate screen: " << output.substr(0, 40);
  }
  if (output.find(kEnter, kEnter.size()) != std::string_view::npos) {
    return ::testing::AssertionFailure() << "enters the alternate screen twice";
  }
  // The last leave counts, so text between an earlier leave and this one is not compared.
  const size_t leave = output.rfind(kLeave);
  if (leave == std::string_view::npos) {
    return ::testing::AssertionFailure() << "never leaves the alternate screen";
  }
  const std::string rest = WithoutCr(output.substr(leave + kLeave.size()));
  if (rest != WithoutCr(after)) {
    return ::testing::AssertionFailure() << "after leaving the alternate screen: \"" << rest
                                         << "\", not \"" << WithoutCr(after) << "\"";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult WroteOnlyOnTheShellsScreen(std::string_view output,
                                                      std::string_view text) {
  if (WithoutCr(output) == WithoutCr(text)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the terminal got \"" << output << "\"";
}

}  // namespace e2e
