#include "platform/files/shared_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/file_failure.h"
#include "platform/files/file_replace.h"
#include "platform/files/text_reader.h"

namespace platform {

namespace {

constexpr uint64_t kCtrlZWindow = 128;

// Makes sure the file exists; an existing file is left as it is (no truncation). The texts these
// files collect may be private (applicants' details), so a new one is readable by its owner and
// group only. A file made here has its name forced to the disk, so that what is appended can be
// found after a crash.
int CreateIfMissing(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kSharedFileMode);
  if (fd < 0 && errno == EEXIST) return kNoError;
  if (fd < 0) {
    const int error = errno;
    NoteFileFailure(path, "create", error, DosErrorFromErrno(error));
    return DosErrorFromErrno(error);
  }
  ::close(fd);
  return SyncDirectoryOf(path);
}

// A symbolic link whose target does not exist (moved, or on a disk that is not mounted). The
// creation above does not go through a link, so such a name can be neither made nor opened.
bool IsDanglingLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0;
}

// Cuts the file at a Ctrl-Z within its last 128 bytes, the old end of its text; `*size` is the
// size afterwards.
int CutAtCtrlZ(DosFile& file, uint64_t* size) {
  if (int result = file.Size(size)) return result;
  uint64_t start = *size > kCtrlZWindow ? *size - kCtrlZWindow : 0;
  char tail[kCtrlZWindow];
  size_t got = 0;
  if (int result = file.Seek(start)) return result;
  if (int result = file.Read(tail, static_cast<size_t>(*size - start), &got)) return result;
  const char* ctrl_z = std::find(tail, tail + got, kCtrlZ);
  if (ctrl_z == tail + got) return kNoError;
  *size = start + static_cast<uint64_t>(ctrl_z - tail);
  return file.Truncate(*size);
}

// AppendShared, whose failures are noted as the failures of the calls that made them.
int Append(std::string_view name, std::string_view header, std::string_view text) {
  // Each pass opens the file that carries the name now; when that file is erased or replaced
  // before the lock is had, the lock guards nothing and the next pass starts again.
  for (int pass = 0; pass < kLockedOpenPasses; ++pass) {
    const DosPath lookup = LookUpDosPath(name);
    if (lookup.error != kNoError) return lookup.error;
    const std::string& path = lookup.path;
    if (int result = CreateIfMissing(path)) return result;
    DosFile file;
    int result = file.Open(path, DosFile::Access::kReadWrite);
    if (result == kFileNotFound && IsDanglingLink(path)) {
      NoteFileFailure({.file = path,
                       .action = "open",
                       .reason = "a symbolic link to a file that does not exist",
                       .number = result});
      return result;
    }
    if (result == kFileNotFound) continue;
    if (result != kNoError) return result;
    if ((result = file.LockWait())) return result;
    if (!file.IsFileAt(path)) continue;
    uint64_t size = 0;
    if ((result = CutAtCtrlZ(file, &size))) return result;
    if ((result = file.Seek(size))) return result;
    std::string piece;
    piece.reserve(header.size() + text.size());
    if (size == 0) piece.append(header);
    piece.append(text);
    result = file.Write(piece.data(), piece.size());
    // A write that stops half way (a full disk) would leave a broken line or record for the
    // next reader. The lock is still held, so nobody has written behind it: cut the file back
    // to where the text began.
    if (result != kNoError) {
      (void)file.Truncate(size);  // the write's error is the one to report
      return result;
    }
    // On the disk before the lock goes: once the caller is told, a crash no longer loses it.
    return file.SyncData();
  }
  return ReplacedWhileLocking(name);
}

}  // namespace

int AppendShared(std::string_view name, std::string_view header, std::string_view text) {
  return NoteAsFailureOf("append", Append(name, header, text));
}

std::optional<std::string> AppendRefusal(std::string_view name) {
  const DosPath lookup = LookUpDosPath(name);
  if (lookup.error != kNoError) {
    return std::string("cannot list its directory: ") + std::strerror(lookup.system_error);
  }
  const std::string& path = lookup.path;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    if (IsDanglingLink(path)) return "a symbolic link to a file that does not exist";
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return std::strerror(errno);
    return std::nullopt;
  }
  if (errno != ENOENT) return std::strerror(errno);
  // A new file is made in its directory.
  const std::string directory = DirectoryOf(path);
  if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return std::string("cannot create it in its directory: ") + std::strerror(errno);
  }
  return std::nullopt;
}

}  // namespace platform
