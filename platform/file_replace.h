// What replacing a file by a new one needs beyond the rename itself: finding the file a name
// really stands for (a symbolic link stays a link; the file it points to is replaced), building
// the new file beside it, giving it the old one's owner, group and permissions, forcing the
// directory to the disk so that the rename survives a crash in the order it was made, and telling
// what a name left behind by a replacement cut short stands for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The file that a replacement of `name` must replace, as an absolute path: the DOS name resolved
// in its directory, then symbolic links followed to the file they end at (which need not exist
// yet). Returns the I/O result (3 when a directory on the way is missing, also for a loop).
[[nodiscard]] int ResolveReplacedFile(std::string_view name, std::string* path);

// The directory that holds the DOS name `name` (which need not exist, and is not followed when
// it is a link), as an absolute path without symbolic links, ending in "/". Returns the I/O
// result (3 when the directory is missing).
[[nodiscard]] int ResolveDirectoryOf(std::string_view name, std::string* directory);

// True when `path` exists and is something other than a regular file: a device, a pipe, a
// directory or a socket. Such a file is written in place or not at all, never renamed over.
bool IsSpecialFile(const std::string& path);

// What the DOS name `name` stands for itself, a symbolic link not followed; a name that cannot
// be looked at (a directory on the way not searchable) is kOther.
enum class EntryKind {
  kMissing,
  kRegularFile,
  kOther,  // a symbolic link, a directory, a device, a pipe or a socket
};
EntryKind KindOfEntry(std::string_view name);

// The path of `name` in the directory of the file `path`.
std::string BesideFile(const std::string& path, std::string_view name);

// Gives the file `to` the owner, group and permission bits of the file `from`. An owner or group
// the process may not give away is left as it is (only the superuser may give a file to another
// user). Returns the I/O result.
[[nodiscard]] int CopyOwnerAndMode(std::string_view from, std::string_view to);

// Forces the directory that holds `name` to the disk. Returns the I/O result.
[[nodiscard]] int SyncDirectoryOf(std::string_view name);

// Renames `from` to `to` and forces the directory to the disk. Returns the I/O result.
[[nodiscard]] int MoveIntoPlace(std::string_view from, std::string_view to);

// Files that go when the object goes, unless it is told to keep them: the temporary files of a
// replacement that failed before it took effect.
class FilesToErase {
 public:
  FilesToErase() = default;
  FilesToErase(const FilesToErase&) = delete;
  FilesToErase& operator=(const FilesToErase&) = delete;
  // Erased in the reverse order of Add.
  ~FilesToErase();

  void Add(std::string name) { names_.push_back(std::move(name)); }
  void Keep() { names_.clear(); }

 private:
  std::vector<std::string> names_;
};

}  // namespace platform
