/*
 * Finds out whether standard error shares a terminal with standard input or output by comparing
 * the device numbers fstat reports, not the descriptor numbers; a failed isatty or fstat counts as
 * not shared.
 */
#include "platform/standard_streams.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

bool SameTerminal(int fd, const struct stat& terminal) {
  struct stat status;
  return ::isatty(fd) && ::fstat(fd, &status) == 0 && status.st_rdev == terminal.st_rdev;
}

}  // namespace

bool StandardErrorSharesATerminal() {
  struct stat terminal;
  if (!::isatty(kStandardError) || ::fstat(kStandardError, &terminal) != 0) return false;
  return SameTerminal(kStandardInput, terminal) || SameTerminal(kStandardOutput, terminal);
}

}  // namespace platform
