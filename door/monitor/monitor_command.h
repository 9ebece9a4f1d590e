// The monitor's command line: "/W" lists the running nodes, "/W<n>" watches node n. Any other use
// of /W prints the usage.
#pragma once

#include <string_view>

namespace door::monitor {

// Some parameter of the command line is a /W option (either case): the program is to watch nodes,
// not to serve a caller.
bool IsMonitorCommand();

// Runs the /W command given; its exit code. A wrong use prints the usage on standard error and
// ends with exit code 2. `program` is the door's command name.
int RunMonitorCommand(std::string_view program);

}  // namespace door::monitor
