// A session as the interactive parts of the runtime meet it after start-up: light grey on black,
// the window on rows 1-24, the chat allowed, and no status line (these tests are not about it).
// Local keys and caller bytes can both be held back until a given time, so that a test can
// interleave the caller's keys with the sysop's.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "door/door_session.h"
#include "door/door_start.h"
#include "platform/console/screen.h"
#include "platform/files/program_exit.h"
#include "tests/door/session_fixture.h"

namespace door_test {

enum class Line { kLocal, kRemote };

class ScriptedDoorSession : public SessionTest {
 protected:
  // May be called again within a test, for the next case of a table.
  void StartSession(Line line, bool graphics) {
    door::DoorLoadInit();
    door::Session.LocalMode = line == Line::kLocal;
    door::Session.Graphics = graphics;
    door::Session.GraphicsLevel = graphics ? 3 : 1;
    door::Session.CurFore = 7;
    door::Session.CurBack = 0;
    door::Session.LineCount = 1;
    door::Session.ChatAllowed = true;
    door::Session.StatusLineOn = false;
    Screen().SetWindow(1, 1, 80, 24);
    Screen().SetAttribute(0x07);
    Screen().ClearWindow();
    port.sends.clear();
    port.calls.clear();
  }

  platform::Screen& Screen() { return console.GetScreen(); }
  void SysopTypes(std::string_view keys) { console.Keys().Add(keys); }
  void SysopTypesAt(uint64_t ms, std::string_view keys) { console.Keys().AddAt(ms, keys); }
  void CallerTypes(std::string_view bytes) { port.Receive(bytes); }
  void CallerTypesAt(uint64_t ms, std::string_view bytes) { port.ReceiveAt(ms, bytes); }
  // Everything the caller was sent, and forgetting it.
  std::string Sent() const { return port.Sent(); }
  void ForgetSent() { port.sends.clear(); }
  std::string Row(int row) const { return console.RowText(row); }
  // Whether some row of the local screen holds the text.
  bool RowsShow(std::string_view text) const {
    for (int row = 1; row <= platform::Screen::kRows; ++row) {
      if (Row(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The caller's hang-up as the door ends on it: its line on the local screen.
  bool ShowsHangUp() const { return RowsShow("User Hung up!  Returning to BBS!"); }

  // A time so far ahead that keys scripted for it keep the keyboard's input open within a test.
  static constexpr uint64_t kHoursLater = 10 * 3600 * 1000;

  static constexpr int kNotEnded = -1;
  // The exit code when the body ends the program (without the exit chain), kNotEnded when it
  // returns.
  static int ExitCodeOf(const std::function<void()>& body) {
    try {
      body();
    } catch (const platform::ProgramEnd& end) {
      return end.exit_code;
    }
    return kNotEnded;
  }

  // A file of exactly these bytes in the working directory.
  void WriteBytes(const std::string& name, std::string_view bytes) {
    FILE* file = std::fopen((Directory() / name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
};

}  // namespace door_test
