#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_file.h"

namespace platform {

namespace {

// As many links in a row as Linux follows itself before it reports a loop.
constexpr int kMaxLinks = 40;

int LastError() {
  return DosErrorFromErrno(errno);
}

// `path` itself when it is no symbolic link, else where the link points (relative to its own
// directory). False, with `*error` set, when the link cannot be read.
bool NextLink(std::string& path, int* error) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  char target[4096];
  ssize_t length = ::readlink(path.c_str(), target, sizeof target);
  if (length <= 0 || size_t(length) == sizeof target) {
    *error = length < 0 ? LastError() : kPathNotFound;
    return false;
  }
  std::string next(target, size_t(length));
  if (next.front() != '/' && path.find('/') != std::string::npos) next = DirectoryOf(path) + next;
  path = next;
  return true;
}

// The directory part of the resolved path `path`, every link in it followed, ending in "/".
int RealDirectoryOf(const std::string& path, std::string* directory) {
  char* real = ::realpath(DirectoryOf(path).c_str(), nullptr);
  if (real == nullptr) return errno == ENOENT ? kPathNotFound : LastError();
  *directory = real;
  std::free(real);
  if (directory->back() != '/') *directory += '/';
  return kNoError;
}

}  // namespace

int ResolveReplacedFile(std::string_view name, std::string* path) {
  std::string current = ResolveDosPath(name);
  int error = kNoError;
  for (int hops = 0; NextLink(current, &error); ++hops) {
    if (hops == kMaxLinks) return kPathNotFound;
  }
  if (error != kNoError) return error;
  size_t slash = current.rfind('/');
  std::string base = slash == std::string::npos ? current : current.substr(slash + 1);
  if (int result = RealDirectoryOf(current, path)) return result;
  *path += base;
  return kNoError;
}

int ResolveDirectoryOf(std::string_view name, std::string* directory) {
  return RealDirectoryOf(ResolveDosPath(name), directory);
}

bool IsSpecialFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

EntryKind KindOfEntry(std::string_view name) {
  struct stat st;
  if (::lstat(ResolveDosPath(name).c_str(), &st) != 0) {
    // A name that cannot be looked at is there as far as anyone can tell.
    return errno == ENOENT || errno == ENOTDIR ? EntryKind::kMissing : EntryKind::kOther;
  }
  return S_ISREG(st.st_mode) ? EntryKind::kRegularFile : EntryKind::kOther;
}

std::string BesideFile(const std::string& path, std::string_view name) {
  std::string directory = DirectoryOf(path);
  return directory == "." ? std::string(name) : directory + std::string(name);
}

int CopyOwnerAndMode(std::string_view from, std::string_view to) {
  struct stat st;
  if (::stat(ResolveDosPath(from).c_str(), &st) != 0) return LastError();
  std::string target = ResolveDosPath(to);
  if (::chown(target.c_str(), st.st_uid, st.st_gid) != 0) {
    if (errno != EPERM) return LastError();
    // Not the superuser: the group may still be one the process belongs to.
    if (::chown(target.c_str(), uid_t(-1), st.st_gid) != 0 && errno != EPERM) return LastError();
  }
  // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
  if (::chmod(target.c_str(), st.st_mode & 07777) != 0) return LastError();
  return kNoError;
}

int SyncDirectoryOf(std::string_view name) {
  int fd = ::open(DirectoryOf(ResolveDosPath(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  int result = ::fsync(fd) == 0 ? kNoError : LastError();
  ::close(fd);
  return result;
}

int MoveIntoPlace(std::string_view from, std::string_view to) {
  if (int result = RenameFile(from, to)) return result;
  return SyncDirectoryOf(to);
}

FilesToErase::~FilesToErase() {
  // What cannot be erased is left: there is nothing more to do about it on the way out.
  for (auto name = names_.rbegin(); name != names_.rend(); ++name) (void)EraseFile(*name);
}

}  // namespace platform
