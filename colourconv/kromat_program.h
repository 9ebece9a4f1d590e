// The converter program: the command line chooses the help screen, the syntax screen or a
// conversion run.
#pragma once

#include <cstdint>

namespace colourconv {

// The wait after each progress dot: 10 ms, or the milliseconds in KROMAT_PAUSE_MS (0 for none).
uint32_t UnitPauseMs();

// The whole program, to be run by platform::RunProgram.
void KromatMain();

}  // namespace colourconv
