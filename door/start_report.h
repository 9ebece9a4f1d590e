// A start-up error told to the people who look for it beside the sysop's screen: one line naming
// the file or setting at fault in the system log, always, and on standard error, which a BBS may
// log, unless standard error is a terminal the program's screen or caller is on; and the message
// itself to a caller on standard input and output, who would otherwise see a silent end.
#pragma once

#include <string_view>

namespace door {

// `message` as the local screen shows it (two lines of a message joined by a blank); `at_fault`
// names the file or setting: "/srv/bbs/node1/DOOR.SYS", "/Cfd:9", "app.cfg line 3".
void ReportStartError(std::string_view at_fault, std::string_view message);

}  // namespace door
