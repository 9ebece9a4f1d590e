// The door program from start to end: the session's start, the prompts, the intro, the menu with
// its help, and the closing screen.
#pragma once

namespace appdoor {

// Runs the whole session; ends the program (exit code 0) from the closing screen, or wherever the
// runtime ends the session.
[[noreturn]] void RunDoor();

// The parts of the session, in the order RunDoor runs them.
void StartSession();
void ShowIntro();
// Returns when the caller quits.
void RunMenu();
void ShowHelp();
[[noreturn]] void ShowClosingScreen();

}  // namespace appdoor
