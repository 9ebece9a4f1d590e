// What replacing a file by a new one under its name needs beyond the rename itself: the new file
// takes over the old one's permissions, and the directory is forced to the disk so that the
// rename survives a crash in the order it was made.
#pragma once

#include <string_view>

namespace platform {

// Gives the file `to` the permission bits of the file `from`. Returns the I/O result.
int CopyFileMode(std::string_view from, std::string_view to);

// Forces the directory that holds `name` to the disk. Returns the I/O result.
int SyncDirectoryOf(std::string_view name);

}  // namespace platform
