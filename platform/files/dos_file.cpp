#include "platform/files/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/files/dos_error.h"
#include "platform/files/file_failure.h"
#include "shared/case_text.h"

namespace platform {

// The build asks for 64-bit file offsets (CMakeLists.txt). A 32-bit off_t (the default of 32-bit
// ARM) would cut files at 2 GiB, and readdir() would fail with EOVERFLOW on every file system that
// hands out 64-bit directory offsets.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

namespace {

// The I/O result of a failed call on `file`, noted as the failure of `action`.
int Failure(std::string_view file, const char* action, int error, int number) {
  NoteFileFailure(file, action, error, number);
  return number;
}

bool DirectoryOfExists(const std::string& path) {
  struct stat st;
  return ::stat(DirectoryOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The I/O result of a failed `action` on `path`. Linux has ENOENT both for a missing file and for
// a missing directory on the way to it; DOS tells them apart as file not found and path not found.
int PathError(const std::string& path, const char* action) {
  int error = errno;
  const int number =
      error == ENOENT && !DirectoryOfExists(path) ? kPathNotFound : DosErrorFromErrno(error);
  return Failure(path, action, error, number);
}

// The entry of `directory` that is `base` without regard to case: its name, or an empty one when
// there is none. The I/O result is that of opening and reading the directory.
int FindCaselessEntry(const std::string& directory, const std::string& base, std::string* found) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) {
    if (errno == ENOENT || errno == ENOTDIR) return kNoError;
    const int error = errno;
    return Failure(directory, "list", error, DosErrorFromErrno(error));
  }
  // readdir() tells its end and its failure apart by errno alone.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (shared::SameTextIgnoringCase(entry->d_name, base)) {
      *found = entry->d_name;
      break;
    }
    errno = 0;
  }
  const int error = found->empty() ? errno : 0;
  ::closedir(dir);
  if (error == 0) return kNoError;
  errno = error;  // as readdir() left it, not as closedir() may have
  return Failure(directory, "list", error, DosErrorFromErrno(error));
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

DosPath LookUpDosPath(std::string_view name) {
  DosPath result{std::string(name)};
  std::string& path = result.path;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  size_t slash = path.rfind('/');
  std::string directory = DirectoryOf(path);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return result;
  struct stat st;
  // The common case: spelled as it is stored. A directory that may not be searched, or a part of
  // the path that is no directory, fails the same way for every spelling: the open tells.
  if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT) return result;
  std::string found;
  if ((result.error = FindCaselessEntry(directory, base, &found)) != kNoError) {
    result.system_error = errno;
    return result;
  }
  if (!found.empty()) path = slash == std::string::npos ? found : directory + found;
  return result;
}

std::string ResolveDosPath(std::string_view name) {
  return LookUpDosPath(name).path;
}

std::string CurrentDirectory() {
  char directory[4096];
  if (::getcwd(directory, sizeof directory) == nullptr) return ".";
  return directory;
}

std::string FullPath(std::string_view name) {
  std::string path = ResolveDosPath(name);
  if (path.starts_with('/')) return path;
  std::string directory = CurrentDirectory();
  if (directory == ".") return path;
  return directory + (path.empty() ? "" : "/" + path);
}

bool PathExists(std::string_view name) {
  const DosPath lookup = LookUpDosPath(name);
  struct stat st;
  return lookup.error == kNoError && ::stat(lookup.path.c_str(), &st) == 0;
}

int ReplacedWhileLocking(std::string_view name) {
  NoteFileFailure({.file = std::string(name),
                   .action = "lock",
                   .reason = "another program replaced or erased it each time it was opened",
                   .number = kFileNotFound});
  return kFileNotFound;
}

bool EverybodyMayRead(std::string_view name) {
  const DosPath lookup = LookUpDosPath(name);
  struct stat st;
  return lookup.error == kNoError && ::stat(lookup.path.c_str(), &st) == 0 &&
         (st.st_mode & S_IROTH) != 0;
}

int EraseFile(std::string_view name) {
  const DosPath lookup = LookUpDosPath(name);
  if (lookup.error != kNoError) return lookup.error;
  const std::string& path = lookup.path;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kAccessDenied;
  return ::unlink(path.c_str()) == 0 ? kNoError : PathError(path, "erase");
}

int RenameFile(std::string_view from, std::string_view to) {
  const DosPath source_lookup = LookUpDosPath(from);
  if (source_lookup.error != kNoError) return source_lookup.error;
  // A target that cannot be looked up might be there under another case: renaming would put a
  // second file beside it.
  const DosPath target_lookup = LookUpDosPath(to);
  if (target_lookup.error != kNoError) return target_lookup.error;
  const std::string& source = source_lookup.path;
  const std::string& target = target_lookup.path;
  if (::rename(source.c_str(), target.c_str()) == 0) return kNoError;
  int error = errno;
  const bool path_missing =
      error == ENOENT && (!DirectoryOfExists(source) || !DirectoryOfExists(target));
  return Failure(source, "rename", error, path_missing ? kPathNotFound : DosErrorFromErrno(error));
}

DosFile::DosFile(DosFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

DosFile::~DosFile() {
  Close();
}

int DosFile::Open(std::string_view name, Access access) {
  Close();
  const DosPath lookup = LookUpDosPath(name);
  if (lookup.error != kNoError) return lookup.error;
  const std::string& path = lookup.path;
  int flags = (access == Access::kRead ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return PathError(path, "open");
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Failure(path, "open", EISDIR, kAccessDenied);
  }
  fd_ = fd;
  path_ = path;
  return kNoError;
}

int DosFile::Create(std::string_view name) {
  Close();
  // Never a new file beside one under another case that the lookup could not see.
  const DosPath lookup = LookUpDosPath(name);
  if (lookup.error != kNoError) return lookup.error;
  const std::string& path = lookup.path;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return PathError(path, "create");
  fd_ = fd;
  path_ = path;
  return kNoError;
}

void DosFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

int DosFile::Failed(const char* action) const {
  const int error = errno;
  return Failure(path_, action, error, DosErrorFromErrno(error));
}

int DosFile::Read(void* buffer, size_t size, size_t* got) {
  *got = 0;
  if (fd_ < 0) return kFileNotOpen;
  while (true) {
    ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) {
      *got = static_cast<size_t>(n);
      return kNoError;
    }
    if (errno != EINTR) return Failed("read");
  }
}

int DosFile::Write(const void* buffer, size_t size) {
  if (fd_ < 0) return kFileNotOpen;
  const char* bytes = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t n = ::write(fd_, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failed("write");
    }
    if (n == 0) return Failure(path_, "write", ENOSPC, kDiskFull);
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return kNoError;
}

int DosFile::Seek(uint64_t offset) {
  if (fd_ < 0) return kFileNotOpen;
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0 ? Failed("seek") : kNoError;
}

int DosFile::Size(uint64_t* size) {
  *size = 0;
  if (fd_ < 0) return kFileNotOpen;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return Failed("size");
  *size = static_cast<uint64_t>(st.st_size);
  return kNoError;
}

int DosFile::Truncate(uint64_t size) {
  if (fd_ < 0) return kFileNotOpen;
  return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 ? kNoError : Failed("truncate");
}

int DosFile::Sync() {
  if (fd_ < 0) return kFileNotOpen;
  return ::fsync(fd_) == 0 ? kNoError : Failed("sync");
}

int DosFile::SyncData() {
  if (fd_ < 0) return kFileNotOpen;
  return ::fdatasync(fd_) == 0 ? kNoError : Failed("sync");
}

int DosFile::LockWait() {
  if (fd_ < 0) return kFileNotOpen;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) return Failed("lock");
  }
  return kNoError;
}

int DosFile::TryLock() {
  if (fd_ < 0) return kFileNotOpen;
  return ::flock(fd_, LOCK_EX | LOCK_NB) == 0 ? kNoError : Failed("lock");
}

bool DosFile::IsFileAt(std::string_view name) const {
  if (fd_ < 0) return false;
  struct stat open_file, named_file;
  if (::fstat(fd_, &open_file) != 0) return false;
  if (::stat(ResolveDosPath(name).c_str(), &named_file) != 0) return false;
  return open_file.st_dev == named_file.st_dev && open_file.st_ino == named_file.st_ino;
}

}  // namespace platform
