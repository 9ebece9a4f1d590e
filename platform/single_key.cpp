/*
 * Reads one key from standard input; on a terminal, line mode and echo are off for that one read
 * and the saved settings then return.
 */
#include "platform/single_key.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/text_reader.h"

namespace platform {

namespace {

// Reads one chunk: a key typed on a terminal arrives whole, a sequence included.
ssize_t ReadChunk(char* buffer, size_t size) {
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace

char ReadSingleKey() {
  if (!::isatty(STDIN_FILENO)) {
    char byte;
    return ReadChunk(&byte, 1) == 1 ? byte : kCtrlZ;
  }
  termios saved;
  ::tcgetattr(STDIN_FILENO, &saved);
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char buffer[16];
  ssize_t n = ReadChunk(buffer, sizeof buffer);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (n <= 0) return kCtrlZ;
  // A longer chunk, such as the three bytes of an arrow key, is no single character and gives a
  // zero byte.
  return n == 1 ? buffer[0] : '\0';
}

}  // namespace platform
