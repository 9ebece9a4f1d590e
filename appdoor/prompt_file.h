// Loading the prompt file STRINGS.DAT, once, at the start of the session.
#pragma once

namespace appdoor {

// Reads the first record of "STRINGS.DAT" in the current directory into Prompts. When the file
// cannot be opened the caller is told so and the program ends with exit code 0, so that the BBS
// takes the caller back as after any session; a file shorter than one record ends the program
// with run-time error 100.
void LoadPrompts();

}  // namespace appdoor
