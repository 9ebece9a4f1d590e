// plovaedit: the sysop's editor for the voting booth's topic and vote files in the current
// directory.
#include <optional>

#include "platform/console/console.h"
#include "platform/files/program_exit.h"
#include "platform/system/command_line.h"
#include "platform/system/diagnostics.h"
#include "platform/system/standard_options.h"
#include "voteedit/editor_usage.h"
#include "voteedit/leftover_files.h"
#include "voteedit/topic_editor.h"
#include "voteedit/voting_files.h"

int main(int argc, char** argv) {
  if (std::optional<int> answered =
          platform::AnswerStandardOption(argc, argv, "plovaedit", voteedit::kEditorUsage)) {
    return *answered;
  }
  platform::SetCommandLine(argc, argv);
  platform::SetDiagnosticName("plovaedit");
  platform::StartConsole(platform::ConsoleOptions{});
  return platform::RunProgram([] {
    // Before a data file is opened or created: without a terminal nobody sees or types.
    if (!platform::TheConsole().IsOnTerminal()) {
      platform::TheDiagnostics().StandardError(
          "needs a terminal: standard input and standard output must both be one");
      platform::Halt(1);
    }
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
