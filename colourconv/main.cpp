// kromat: copies a text or screen file and rewrites its colour codes from one BBS package's
// convention into another's.
#include "colourconv/kromat_program.h"
#include "platform/command_line.h"
#include "platform/program_exit.h"

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  return platform::RunProgram([] { colourconv::KromatMain(); });
}
