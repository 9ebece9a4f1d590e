// A pseudo-terminal of 80x25 for benchmarks: the program's console on the slave side, the
// benchmark typing and reading on the master.
#pragma once

namespace bench_support {

struct PseudoTerminal {
  PseudoTerminal();
  int master = -1;
  int slave = -1;
};

}  // namespace bench_support
