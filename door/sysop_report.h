// A line for the sysop beside the local screen: the system log always, and standard error, which
// a BBS may keep in its own log, unless standard error is a terminal the sysop's screen or the
// caller is on (what is written there would land in a picture).
#pragma once

#include <string_view>

#include "platform/files/file_failure.h"

namespace door {

// "<at_fault>: <message>" under the program's name; `at_fault` names the file or setting:
// "/srv/bbs/door/APPS.TXT", "ViewPassword".
void ReportToSysop(std::string_view at_fault, std::string_view message);

// The line of a run-time error's file operation, told the same way: the door's reporter of them.
void ReportFileFailureToSysop(const platform::FileFailure& failure);

}  // namespace door
