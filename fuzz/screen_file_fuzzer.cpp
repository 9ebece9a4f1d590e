// A screen file shown to a remote ANSI caller with More? paging, then what follows a screen in a
// session: an input field and a sysop chat, all answered by the caller's bytes. The screen is
// the input up to its first NUL byte (it may end anywhere, inside an escape sequence too); the
// rest is what the caller types. The caller hangs up once the bytes are used up, which ends the
// door.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/door_session.h"
#include "door/prompt_widgets.h"
#include "door/screen_file.h"
#include "door/sysop_chat.h"
#include "fuzz/fuzz_support.h"
#include "platform/program_exit.h"
#include "platform/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  std::string_view input = fuzz::InputText(data, size);
  const size_t nul = input.find('\0');
  fuzz::WriteFileBytes("menu.ans", input.substr(0, nul));
  const std::string_view caller =
      nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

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
