/*
 * Runs program code against an in-memory screen and scripted keys. The keyboard's wait hook is
 * Flush, so waits add to the flush count and look for Ctrl-Break when the options ask for it.
 */
#include "tests/support/test_console.h"

namespace test_support {

TestConsole::TestConsole(platform::ConsoleOptions options, bool decode_keys)
    : options_(options), keyboard_(keys_, decode_keys), previous_(&platform::TheConsole()) {
  keyboard_.SetWaitHook([this] { Flush(); });
  if (options_.ctrl_break_ends_program) {
    keyboard_.SetBreakHandler([this] { platform::BreakProgram(*this); });
  }
  // previous_ was taken before this call, so nested consoles must be destroyed in reverse order of
  // creation.
  platform::InstallConsole(this);
}

TestConsole::~TestConsole() {
  platform::InstallConsole(previous_);
}

void TestConsole::Flush() {
  ++flushes_;
  CheckBreak();
}

void TestConsole::CheckBreak() {
  if (options_.ctrl_break_ends_program) keyboard_.KeyByteWaiting();
}

platform::EndSignal TestConsole::TakeEndSignal() {
  const platform::EndSignal signal = end_signal_;
  end_signal_ = platform::EndSignal::kNone;
  return signal;
}

std::string TestConsole::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= platform::Screen::kColumns; ++column) {
    text += static_cast<char>(screen_.At(column, row).character);
  }
  // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the text is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace test_support
