/*
 * Replaces a field's text on the screen and hands the typed line back without judging it.
 */
#include "voteedit/field_line.h"

#include "platform/console/console.h"
#include "platform/console/line_input.h"
#include "voteedit/local_pipe_writer.h"

namespace voteedit {

std::string ReadFieldLine(int blank_column, int input_column, int row, int blanks) {
  platform::Screen& screen = platform::TheScreen();
  screen.MoveCursor(blank_column, row);
  LocalWritePlain(std::string(size_t(blanks), ' '));
  // Writing the blanks moved the cursor, so it is placed again.
  screen.MoveCursor(input_column, row);
  return platform::ReadConsoleLine();
}

}  // namespace voteedit
