// plovaedit: the sysop's editor for the voting booth's topic and vote files in the current
// directory.
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "voteedit/leftover_files.h"
#include "voteedit/topic_editor.h"
#include "voteedit/voting_files.h"

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  platform::StartConsole(platform::ConsoleOptions{});
  return platform::RunProgram([] {
    platform::Screen& screen = platform::TheScreen();
    // The editor's colour starts as the one found at the cursor, without blink.
    uint8_t found = screen.At(screen.AbsoluteCursorColumn(), screen.AbsoluteCursorRow()).attribute;
    screen.SetAttribute(found & 0x7F);
    static voteedit::VotingFiles files;
    voteedit::OpenVotingFiles(files);
    voteedit::ClearLeftoverFiles(files);
    voteedit::RunTopicEditor(files);
  });
}
