// The voting booth editor on data files as another program left them, driven by the sysop's
// keys: every command draws the current topic, damaged records included. The input's first byte
// tells how many bytes at the end of the input are keys rather than part of PLOVA2.DAT. The
// editor ends on Q, on an empty topic file, or when the keys run out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/voting_input.h"
#include "platform/console/screen.h"
#include "platform/files/program_exit.h"
#include "tests/support/test_console.h"
#include "voteedit/topic_editor.h"
#include "voteedit/voting_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::VotingInput input = fuzz::SplitVotingInput(data, size);
  const size_t key_count = std::min<size_t>(input.choice, input.votes.size());
  std::string_view keys = input.votes.substr(input.votes.size() - key_count);
  input.votes.remove_suffix(key_count);
  fuzz::WriteVotingFiles(input);

  test_support::TestConsole console;
  console.Keys().Add(keys);
  platform::RunProgram([] {
    voteedit::VotingFiles files;
    voteedit::OpenVotingFiles(files);
    voteedit::RunTopicEditor(files);
  });
  const platform::Screen& screen = console.GetScreen();
  FUZZ_CHECK(screen.CursorColumn() >= 1 &&
             screen.CursorColumn() <= screen.WindowRight() - screen.WindowLeft() + 1);
  FUZZ_CHECK(screen.CursorRow() >= 1 &&
             screen.CursorRow() <= screen.WindowBottom() - screen.WindowTop() + 1);
  return 0;
}
