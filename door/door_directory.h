// The door directory, the current directory the door runs in: its configuration, its prompts and
// the files it appends callers' texts to live there. A directory that every user of the machine
// may write to is refused before anything is read from it: anybody could put a symbolic link
// there under the name of a file the door appends to, and have callers' texts written into any
// file the door's user may write. One that its group may write is only reported.
#pragma once

namespace door {

// A start-up error (exit 1) naming the directory when everybody may write to it; a line for the
// sysop when its group may.
void CheckDoorDirectory();

}  // namespace door
