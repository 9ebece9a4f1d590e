// The door's start-up errors: a configuration, drop file or caller's line it cannot use. Each is
// shown in light red on the local screen only (no caller has a line yet), ends the program with
// exit code 1, and is told beside the screen: one line naming the file or setting at fault in the
// system log, always, and on standard error, which a BBS may log, unless standard error is a
// terminal the program's screen or caller is on; and the message itself to a caller on standard
// input and output, who would otherwise see a silent end.
#pragma once

#include <string_view>

namespace door {

// `message` as the local screen shows it (two lines of a message joined by a blank); `at_fault`
// names the file or setting: "/srv/bbs/node1/DOOR.SYS", "/Cfd:9", "app.cfg line 3". The line for
// the sysop says `reason` after the name where the screen's message does not tell enough.
void ReportStartError(std::string_view at_fault, std::string_view message,
                      std::string_view reason = {});

// The text after an empty line, two pairs of beeps, a second's wait.
[[noreturn]] void FatalExit(std::string_view text, std::string_view at_fault,
                            std::string_view reason = {});

// A configuration file that cannot be used: a beep, its two lines at the cursor, two seconds' wait.
[[noreturn]] void ConfigError(std::string_view first_line, std::string_view second_line,
                              std::string_view at_fault);

}  // namespace door
