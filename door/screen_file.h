// The sysop's screens: plain text (.asc), ANSI (.ans) or RIP (.rip) files shown byte for byte to
// the caller and the local screen, in the variant that suits the caller's display, with a More?
// prompt every 23 lines. Screen names are the door program's own, never the caller's.
#pragma once

#include <cstddef>
#include <string_view>

namespace door {

// The most bytes of a screen file that go out between two of its key checks; the key checks
// themselves ask the line and the keyboard about once a millisecond (door/key_watch.h).
inline constexpr size_t kBytesBetweenKeyChecks = 4096;

// The file can be opened for reading (a directory cannot).
bool FileExists(std::string_view name);

// Shows the screen: `name` is a base name such as "menu" or a full file name such as "APPS.TXT".
// The file is sent as it is up to its end or its first Ctrl-Z, zero bytes left out; with `paging`
// a More? prompt after every 23 lines, where "n" ends the display. A blank or "S" typed during the
// display ends it as well, within kBytesBetweenKeyChecks of the first check that sees it, and
// nothing after that is sent. A missing file is reported in one line. The writer works as for an
// ANSI caller throughout; Graphics and the colours are as before when it returns.
void ShowFile(std::string_view name, bool paging);

}  // namespace door
