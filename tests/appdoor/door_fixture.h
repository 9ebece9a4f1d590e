// A door session for in-process tests: a local ANSI session in a fresh directory of its own, the
// screen in memory, keys from a script, a clock that jumps, and a prompt record of short plain
// texts that are easy to find on the screen and in the files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_clock.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_console.h"

namespace appdoor {

class DoorFixture : public ::testing::Test {
 protected:
  static constexpr char kUserName[] = "jane doe";

  void SetUp() override;

  // Keys the door reads, at once or from a time of the fake clock on.
  void Type(std::string_view keys) { console_.Keys().Add(keys); }
  void TypeAt(uint64_t ms, std::string_view keys) { console_.Keys().AddAt(ms, keys); }

  // A file of the session's directory: written, read (empty when missing), tested.
  void Put(const std::string& name, const std::string& bytes) const;
  std::string Get(const std::string& name) const;
  bool Exists(const std::string& name) const;

  std::string Row(int row) const { return console_.RowText(row); }
  // Every row of the screen, one after another.
  std::string ScreenText() const;

  test_support::TestConsole console_{platform::ConsoleOptions{.ctrl_break_ends_program = false}};
  test_support::FakeClock clock_;
  test_support::ScopedClock clock_scope_{clock_};
  test_support::ScratchDirectory dir_;
  test_support::ScopedCurrentDirectory current_dir_{dir_.Path()};
};

// The record as the tests' prompts give it: every slot's text, in file order.
void SetTestPrompts();

}  // namespace appdoor
