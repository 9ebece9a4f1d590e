// Files as DOS programs see them: a name without regard to case, an open handle with its own
// position, and every failure as a DOS error number (the I/O result) instead of an errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A DOS-style name looked up: the path it stands for. "\" and "/" both separate directories. The
// last part is matched without regard to case in its directory: an existing file under any case
// is used; when none exists, the name is kept as written (so new files get the program's own
// spelling). A name spelled as it is stored is found without reading the directory, so a
// directory that may be searched but not listed still gives its files by their exact names.
struct DosPath {
  std::string path;
  // kNoError, or the I/O result of a directory that could not be listed (nor opened) when the name
  // is not there as spelled: whether it is there under another case cannot be told, so nothing
  // may be opened, created, erased or renamed under `path` (the name as written). errno is left
  // as the listing's failure set it.
  int error = 0;
  int system_error = 0;  // the errno value of that failure, for its reason in words
};
DosPath LookUpDosPath(std::string_view name);

// The path of LookUpDosPath, the name as written when the directory could not be listed: for
// messages and for telling names apart. What acts on the file takes the lookup's error too.
std::string ResolveDosPath(std::string_view name);

// The current directory as an absolute path ("." when it cannot be told).
std::string CurrentDirectory();

// ResolveDosPath of `name` as an absolute path (from the current directory when it is relative),
// for messages that must say which file was meant.
std::string FullPath(std::string_view name);

// The directory part of a resolved path (up to its last "/"), "." when it has none.
std::string DirectoryOf(const std::string& path);

// The attribute test: true when the name exists, a directory included; false when it does not or
// when that cannot be told (opening it then says why).
bool PathExists(std::string_view name);

// True when the file the name stands for (links followed) may be read by every user of the
// machine.
bool EverybodyMayRead(std::string_view name);

// Erase and rename, by DOS-style names; the result is the I/O result.
[[nodiscard]] int EraseFile(std::string_view name);
[[nodiscard]] int RenameFile(std::string_view from, std::string_view to);

// How often a program opens a file again that another program erased or replaced between its
// open and its lock. Each such loss means the name changed just then; more of them in a row is no
// race any more, and the name counts as one that cannot be used (error 2, noted as a failure to
// lock it).
inline constexpr int kLockedOpenPasses = 8;

// The I/O result after kLockedOpenPasses of them, noted for `name`.
int ReplacedWhileLocking(std::string_view name);

// One open file. Every call returns the I/O result: 0, or the DOS error number.
class DosFile {
 public:
  enum class Access { kRead, kReadWrite };

  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  ~DosFile();

  // Opens an existing file; a directory cannot be opened (access denied).
  [[nodiscard]] int Open(std::string_view name, Access access);
  // Creates the file, or empties an existing one, for reading and writing.
  [[nodiscard]] int Create(std::string_view name);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The path the file was opened or created under; empty when it is not open.
  const std::string& Path() const { return path_; }

  // Reads up to `size` bytes; `*got` tells how many came (0 at the end of the file).
  [[nodiscard]] int Read(void* buffer, size_t size, size_t* got);
  // Writes all `size` bytes, or fails (a disk that fills up is error 101).
  [[nodiscard]] int Write(const void* buffer, size_t size);
  [[nodiscard]] int Seek(uint64_t offset);
  [[nodiscard]] int Size(uint64_t* size);
  [[nodiscard]] int Truncate(uint64_t size);
  // Forces the data to the disk, so that a rename after it cannot expose a file without content.
  [[nodiscard]] int Sync();
  // Forces the data and the size to the disk, without the file's times: what a reader needs.
  [[nodiscard]] int SyncData();

  // Advisory exclusive lock on the whole file, shared by every program of the suite, held until
  // the file is closed. LockWait waits for it; TryLock fails at once (error 150, as DOS reports a
  // sharing fault) when another program holds it.
  [[nodiscard]] int LockWait();
  [[nodiscard]] int TryLock();

  // True while `name` stands for this open file; false once the file was erased or another file
  // was renamed over its name. A lock taken on a file that has just been replaced guards nothing.
  bool IsFileAt(std::string_view name) const;

 private:
  // Notes the failure of `action` with errno as it is, and returns its I/O result.
  int Failed(const char* action) const;

  int fd_ = -1;
  std::string path_;  // the file opened, for the note of a failure
};

}  // namespace platform
