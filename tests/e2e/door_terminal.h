// A door (or the editor) run on a pseudo-terminal and read as a person reads it: the terminal's
// output is replayed into a screen, and the test waits until the screen shows a text before it
// types the next keys (keys typed while a screen file is being shown are taken by the display).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/support/vt_replay.h"

namespace e2e {

class DoorTerminal {
 public:
  // `encoding`: the character set the terminal shows what it receives in: UTF-8 for the sysop's
  // terminal, the PC character set for a caller's that a BBS relays to the door's standard I/O.
  explicit DoorTerminal(
      test_support::VtReplay::Encoding encoding = test_support::VtReplay::Encoding::kUtf8)
      : screen_(80, 25, encoding) {}

  // Starts the program in `directory`, with `environment` set (or replaced) for it; false (with
  // the reason in Error()) when it cannot start. The terminal has `columns` and `rows` (the screen
  // is read as 80x25 whatever the terminal).
  bool Start(const std::string& program, const std::string& directory,
             const std::vector<std::string>& arguments = {},
             const std::vector<std::pair<std::string, std::string>>& environment = {},
             int columns = 80, int rows = 25);
  const std::string& Error() const { return session_.Error(); }

  // Waits until the screen shows `text` somewhere; false on time-out.
  bool WaitForScreen(std::string_view text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(15));
  void Type(std::string_view keys) { session_.Write(keys); }
  void Resize(int columns, int rows) { session_.Resize(columns, rows); }
  void Signal(int number) { session_.Signal(number); }
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(15));

  // The screen as it stands, rows without trailing blanks.
  std::string Screen() const { return screen_.Text(); }
  // The program's own screen, the terminal's alternate one: as it stands while the program draws
  // there, as it was left once the program has given the terminal back.
  std::string Picture() const { return screen_.AlternateText(); }
  // Every byte the terminal received.
  const std::string& Output() const { return session_.Output(); }

 private:
  void Replay();

  PtySession session_;
  test_support::VtReplay screen_;
  size_t replayed_ = 0;
};

}  // namespace e2e
