// The editors' way of asking for a new text in place: the old text blanked, then one line read
// with the console line input.
#pragma once

#include <string>

namespace voteedit {

// Writes `blanks` blanks from `blank_column` of `row`, puts the cursor at `input_column` of that
// row and reads a line there. Empty when the sysop typed nothing.
std::string ReadFieldLine(int blank_column, int input_column, int row, int blanks);

}  // namespace voteedit
