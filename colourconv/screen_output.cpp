/*
 * Sends messages and progress dots through the buffer of standard output, which is emptied when it
 * fills, on a flush or at normal exit.
 */
#include "colourconv/screen_output.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/system/clock.h"

namespace colourconv {

namespace {

// Static, because stdout still uses this memory when it is flushed at exit.
char output_buffer[1 << 16];

}  // namespace

void ScreenStart() {
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
}

void ScreenWrite(std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
}

void ScreenWriteLine(std::string_view text) {
  ScreenWrite(text);
  std::fputc('\n', stdout);
}

void ScreenFlush() {
  std::fflush(stdout);
}

void ScreenWriteFailure(std::string_view line) {
  ScreenFlush();
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void ProgressDots::DotsAndPauses(size_t units) {
  for (size_t dot = 0; dot < units; ++dot) {
    std::fputc('.', stdout);
    ScreenFlush();
    platform::CurrentClock().Delay(pause_ms_);
  }
}

// 150000 counted dots go out as 65536, 65536 and 18928; the count ends at 0, so the destructor's
// call repeats none.
void ProgressDots::WriteCounted() {
  static const std::string kDots(kBlockSize, '.');
  while (counted_ > 0) {
    size_t part = std::min(counted_, kBlockSize);
    ScreenWrite(std::string_view(kDots).substr(0, part));
    counted_ -= part;
  }
}

}  // namespace colourconv
