// The DOOR.SYS the door's end-to-end tests start a caller's session with: 52 lines for COM1 at
// 38400, the caller John Smith with 60 minutes left.
#pragma once

#include <string>

// `graphics` is line 20: "GR" for ANSI, "NG" for plain text.
std::string TestDoorSys(const std::string& graphics = "GR");
