/*
 * Opens both ends of a pseudo-terminal; the master must be granted and unlocked before the slave
 * can be opened by name.
 */
#include "bench/support/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>

namespace bench_support {

PseudoTerminal::PseudoTerminal() {
  master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ::grantpt(master);
  ::unlockpt(master);
  slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  ::ioctl(master, TIOCSWINSZ, &size);
}

}  // namespace bench_support
