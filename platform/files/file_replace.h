// What replacing a file by a new one needs beyond the rename itself: finding the file a name
// really stands for (a symbolic link stays a link; the file it points to is replaced), building
// the new file beside it, giving it the old one's owner, group and permissions, forcing the
// directory to the disk so that the rename survives a crash in the order it was made, and telling
// what a name left behind by a replacement cut short stands for. A new file that never got into
// place goes again, also when a signal ends the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The file that a replacement of `name` must replace, as an absolute path: the DOS name resolved
// in its directory, then symbolic links followed to the file they end at (which need not exist
// yet). Returns the I/O result (3 when a directory on the way is missing, also for a loop; the
// lookup's error when the name's directory cannot be listed).
[[nodiscard]] int ResolveReplacedFile(std::string_view name, std::string* path);

// The directory that holds the DOS name `name` (which need not exist, and is not followed when
// it is a link), as an absolute path without symbolic links, ending in "/". Returns the I/O
// result (3 when the directory is missing).
[[nodiscard]] int ResolveDirectoryOf(std::string_view name, std::string* directory);

// True when `path` exists and is something other than a regular file: a device, a pipe, a
// directory or a socket. Such a file is written in place or not at all, never renamed over.
bool IsSpecialFile(const std::string& path);

// True when the DOS name `name` is to be written in place, never replaced: it is a special file
// (above), or one of its links leads through /proc, where a name stands for a file that a program
// has open (/dev/stdout, /dev/fd/3) rather than for a place in a directory.
bool IsWrittenInPlace(std::string_view name);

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

// The new file of a replacement under a name of its own beside the file it is to replace, until it
// is moved into place. Until then it goes again when the object goes (a run-time error unwinds
// through its owner) and when SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGPIPE ends the program (a
// signal the program was started with ignored stays ignored). One at a time in a process.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();

  // Makes the file, empty, in the directory of `target` (a path from ResolveReplacedFile): named
  // `prefix`, five hexadecimal digits and ".TMP", never a name that is in use, with the
  // permissions a new file gets. Until it is moved into place or goes, a failure on it is told as
  // one on `shown`, the name the program was given for the target. Returns the I/O result.
  [[nodiscard]] int Create(const std::string& target, std::string_view prefix,
                           std::string_view shown);
  // Empty until Create succeeds.
  const std::string& Name() const { return name_; }

  // Renames the file to `target`. When `target` exists, the file first gets its owner, group and
  // permissions, and the directory is forced to the disk after the rename (the file itself must
  // be on the disk already, TextWriter::Sync); a file that replaces nothing is left to the
  // system's write-back, as any new file. Returns the I/O result; after a failure the file still
  // goes with the object.
  [[nodiscard]] int MoveInto(const std::string& target);

 private:
  std::string name_;
};

// Makes `bytes` the content of the file the DOS name `name` stands for, the way a replacement
// does: beside it under `prefix`, five hexadecimal digits and ".TMP", then renamed into place, so
// that a failure leaves the old file as it was; a name that is written in place (above) is
// written directly. Returns the I/O result; a failure is noted under `name`.
[[nodiscard]] int ReplaceFileWith(std::string_view name, std::string_view bytes,
                                  std::string_view prefix);

}  // namespace platform
