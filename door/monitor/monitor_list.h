// The list of the running nodes in the monitor directory: node, caller, minutes left and idle
// time, one line each, as their doors answer now.
#pragma once

#include <string_view>

namespace door::monitor {

// Prints the list on standard output (exit code 0), also when no node runs; exit code 1 with the
// reason on standard error when the monitor directory is not safe to use.
int ListNodes(std::string_view program);

}  // namespace door::monitor
