// The console the editor tests run on: the test console with its scripted keys on a fake clock,
// the line input's previous line forgotten.
#pragma once

#include <string>
#include <string_view>

#include "platform/console/line_input.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_console.h"

namespace voteedit_test {

class EditorConsole {
 public:
  EditorConsole() : clock_scope_(clock_) { platform::ForgetConsoleLine(); }

  void TypeKeys(std::string_view keys) { console_.Keys().Add(keys); }
  // Keys that come only once the fake clock reaches `ms`: not typed ahead of a key wait before.
  void TypeKeysAt(uint64_t ms, std::string_view keys) { console_.Keys().AddAt(ms, keys); }
  std::string RowText(int row) const { return console_.RowText(row); }
  const platform::Cell& At(int column, int row) { return console_.GetScreen().At(column, row); }
  platform::Screen& Screen() { return console_.GetScreen(); }

 private:
  test_support::FakeClock clock_;
  test_support::ScopedClock clock_scope_;
  test_support::TestConsole console_;
};

}  // namespace voteedit_test
