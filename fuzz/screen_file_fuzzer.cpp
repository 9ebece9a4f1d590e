// A screen file shown to a remote ANSI caller with More? paging, then what follows a screen in a
// session: an input field and a sysop chat, all answered by the caller's bytes. The screen is
// the input up to its first NUL byte (it may end anywhere, inside an escape sequence too); the
// rest is what the caller types. The caller hangs up once the bytes are used up, which ends the
// door.
//
// The display sends the screen in runs between key checks; shown once on a stage of its own, it
// must give the caller the same bytes and the sysop the same screen, and leave the same keys, as
// the byte-at-a-time display (tests/support/byte_at_a_time.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "door/door_session.h"
#include "door/prompt_widgets.h"
#include "door/screen_file.h"
#include "door/sysop_chat.h"
#include "fuzz/fuzz_support.h"
#include "platform/console/screen.h"
#include "platform/files/program_exit.h"
#include "tests/support/byte_at_a_time.h"

namespace {

struct Outcome {
  int exit_code;
  std::string sent;
  platform::Screen screen;
  size_t caller_bytes_left;
  bool key_pending;
};

Outcome ShowOnce(std::string_view caller, const std::function<void()>& show) {
  fuzz::DoorStage stage;
  stage.StartRemoteAnsiCall(caller);
  // The status line's renewal follows the key waits' clock from one stage to the next; without it
  // both ways of showing meet the same screen.
  door::Session.StatusLineOn = false;
  const int exit_code = platform::RunProgram(show);
  return {exit_code, stage.port.Sent(), stage.console.GetScreen(), stage.port.BytesLeft(),
          door::Session.KeyPending};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  std::string_view input = fuzz::InputText(data, size);
  const size_t nul = input.find('\0');
  fuzz::WriteFileBytes("menu.ans", input.substr(0, nul));
  const std::string_view caller =
      nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

  const Outcome runs = ShowOnce(caller, [] { door::ShowFile("menu.ans", true); });
  const Outcome bytes =
      ShowOnce(caller, [] { test_support::ShowFileByteAtATime("menu.ans", true); });
  FUZZ_CHECK(runs.exit_code == bytes.exit_code);
  FUZZ_CHECK(runs.sent == bytes.sent);
  FUZZ_CHECK(fuzz::SameScreen(runs.screen, bytes.screen));
  FUZZ_CHECK(runs.caller_bytes_left == bytes.caller_bytes_left);
  FUZZ_CHECK(runs.key_pending == bytes.key_pending);

  fuzz::DoorStage stage;
  stage.StartRemoteAnsiCall(caller);

  const int exit_code = platform::RunProgram([] {
    for (;;) {
      door::ShowFile("menu", true);
      std::string answer;
      door::InputField(answer, 20, 14, 0, false);
      // As the sysop's Alt-C opens it.
      door::Session.InChat = true;
      door::SysopChat();
      door::Session.InChat = false;
    }
  });
  FUZZ_CHECK(exit_code == 0 && door::Session.HungUp);
  FUZZ_CHECK(door::Session.CurFore <= 15 && door::Session.CurBack <= 7);
  return 0;
}
