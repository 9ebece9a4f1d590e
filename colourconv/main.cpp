// kromat: copies a text or screen file and rewrites its colour codes from one BBS package's
// convention into another's.
#include <optional>

#include "colourconv/converter_screens.h"
#include "colourconv/kromat_program.h"
#include "platform/files/program_exit.h"
#include "platform/system/command_line.h"
#include "platform/system/standard_options.h"

int main(int argc, char** argv) {
  if (std::optional<int> answered =
          platform::AnswerStandardOption(argc, argv, "kromat", colourconv::kUsage)) {
    return *answered;
  }
  platform::SetCommandLine(argc, argv);
  return platform::RunProgram([] { colourconv::KromatMain(); });
}
