#include "platform/files/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/file_failure.h"

namespace platform {

namespace {

// As many links in a row as Linux follows itself before it reports a loop.
constexpr int kMaxLinks = 40;

// The I/O result of a failed `action` on `file`, noted with errno as it is.
int Failed(std::string_view file, const char* action) {
  const int error = errno;
  NoteFileFailure(file, action, error, DosErrorFromErrno(error));
  return DosErrorFromErrno(error);
}

// The same for a failure that errno does not tell as DOS does (path not found).
int Failed(std::string_view file, const char* action, int error, int number) {
  NoteFileFailure(file, action, error, number);
  return number;
}

// `path` itself when it is no symbolic link, else where the link points (relative to its own
// directory). False, with `*error` set, when the link cannot be read.
bool NextLink(std::string& path, int* error) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  char target[4096];
  ssize_t length = ::readlink(path.c_str(), target, sizeof target);
  if (length <= 0 || size_t(length) == sizeof target) {
    *error = length < 0 ? Failed(path, "read link")
                        : Failed(path, "read link", ENAMETOOLONG, kPathNotFound);
    return false;
  }
  std::string next(target, size_t(length));
  if (next.front() != '/' && path.find('/') != std::string::npos) next = DirectoryOf(path) + next;
  path = next;
  return true;
}

// True when the directory of `path` is in /proc, whose names stand for the files of processes.
bool InProcessFiles(const std::string& path) {
  char* directory = ::realpath(DirectoryOf(path).c_str(), nullptr);
  if (directory == nullptr) return false;
  const bool in_proc = std::strncmp(directory, "/proc/", 6) == 0;
  std::free(directory);
  return in_proc;
}

// The signals that end a program from outside, which take a replacement file with them.
constexpr int kErasingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// How many names a replacement file tries before it gives up on a directory full of them.
constexpr int kNameAttempts = 100;

// The replacement file a signal erases. The path is complete before the flag is set.
char signal_erase_path[PATH_MAX];
volatile sig_atomic_t signal_erase_armed = 0;
struct sigaction actions_before[NSIG];

void EraseOnSignal(int number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  if (signal_erase_armed) {
    signal_erase_armed = 0;
    ::unlink(signal_erase_path);
  }
  const struct sigaction& before = actions_before[number];
  if (before.sa_flags & SA_SIGINFO) {
    before.sa_sigaction(number, info, context);
  } else if (before.sa_handler == SIG_DFL) {
    // Sent again, the signal arrives when this handler returns and ends the program as it would
    // have without it.
    ::sigaction(number, &before, nullptr);
    ::raise(number);
  } else {
    before.sa_handler(number);
  }
  errno = saved_errno;
}

void InstallSignalErasing() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int number : kErasingSignals) {
    struct sigaction before;
    ::sigaction(number, nullptr, &before);
    if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) continue;
    actions_before[number] = before;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = EraseOnSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
  }
}

void ArmSignalErasing(const std::string& path) {
  if (path.size() >= sizeof signal_erase_path) return;  // the object still erases it
  std::memcpy(signal_erase_path, path.c_str(), path.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  signal_erase_armed = 1;
}

void DisarmSignalErasing() {
  signal_erase_armed = 0;
}

// Five hexadecimal digits, different from call to call and from process to process.
std::string NameDigits() {
  static std::minstd_rand generator(
      static_cast<uint32_t>(::getpid()) ^
      static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  char digits[8];
  std::snprintf(digits, sizeof digits, "%05X", static_cast<unsigned>(generator() & 0xFFFFF));
  return digits;
}

// The directory part of the resolved path `path`, every link in it followed, ending in "/".
int RealDirectoryOf(const std::string& path, std::string* directory) {
  char* real = ::realpath(DirectoryOf(path).c_str(), nullptr);
  if (real == nullptr) {
    return errno == ENOENT ? Failed(path, "open", ENOENT, kPathNotFound) : Failed(path, "open");
  }
  *directory = real;
  std::free(real);
  if (directory->back() != '/') *directory += '/';
  return kNoError;
}

}  // namespace

int ResolveReplacedFile(std::string_view name, std::string* path) {
  const DosPath lookup = LookUpDosPath(name);
  if (lookup.error != kNoError) return lookup.error;
  std::string current = lookup.path;
  int error = kNoError;
  for (int hops = 0; NextLink(current, &error); ++hops) {
    if (hops == kMaxLinks) return Failed(name, "open", ELOOP, kPathNotFound);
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

bool IsWrittenInPlace(std::string_view name) {
  std::string current = ResolveDosPath(name);
  if (IsSpecialFile(current)) return true;
  int error = kNoError;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    if (InProcessFiles(current)) return true;
    if (!NextLink(current, &error)) return false;
  }
  return false;
}

EntryKind KindOfEntry(std::string_view name) {
  const DosPath lookup = LookUpDosPath(name);
  // A name that cannot be looked up, or looked at, is there as far as anyone can tell.
  if (lookup.error != kNoError) return EntryKind::kOther;
  struct stat st;
  if (::lstat(lookup.path.c_str(), &st) != 0) {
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
  if (::stat(ResolveDosPath(from).c_str(), &st) != 0) return Failed(from, "look at");
  std::string target = ResolveDosPath(to);
  if (::chown(target.c_str(), st.st_uid, st.st_gid) != 0) {
    if (errno != EPERM) return Failed(target, "change owner");
    // Not the superuser: the group may still be one the process belongs to.
    if (::chown(target.c_str(), uid_t(-1), st.st_gid) != 0 && errno != EPERM) {
      return Failed(target, "change owner");
    }
  }
  // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
  if (::chmod(target.c_str(), st.st_mode & 07777) != 0) return Failed(target, "change mode");
  return kNoError;
}

int SyncDirectoryOf(std::string_view name) {
  const std::string directory = DirectoryOf(ResolveDosPath(name));
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed(directory, "open");
  int result = ::fsync(fd) == 0 ? kNoError : Failed(directory, "sync");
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

ReplacementFile::~ReplacementFile() {
  if (name_.empty()) return;
  // Erased before the signal forgets it: a signal in between finds nothing left to erase.
  ::unlink(name_.c_str());
  DisarmSignalErasing();
  StopShowingAs(name_);
}

int ReplacementFile::Create(const std::string& target, std::string_view prefix,
                            std::string_view shown) {
  InstallSignalErasing();
  sigset_t erasing, before;
  sigemptyset(&erasing);
  for (int number : kErasingSignals) sigaddset(&erasing, number);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = BesideFile(target, std::string(prefix) + NameDigits() + ".TMP");
    // The signals wait while the file is made and marked, so that none ends the program between.
    ::pthread_sigmask(SIG_BLOCK, &erasing, &before);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
      ::close(fd);
      ArmSignalErasing(name);
      name_ = name;
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (fd >= 0) {
      ShowFailuresAs(name_, shown);
      return kNoError;
    }
    if (error != EEXIST) {
      NoteFileFailure(std::string(shown), "create", error, DosErrorFromErrno(error));
      return DosErrorFromErrno(error);
    }
  }
  return kAccessDenied;
}

int ReplacementFile::MoveInto(const std::string& target) {
  const bool replaces = PathExists(target);
  if (replaces) {
    if (int result = CopyOwnerAndMode(target, name_)) return result;
  }
  if (int result = RenameFile(name_, target)) return result;
  DisarmSignalErasing();
  StopShowingAs(name_);
  name_.clear();
  return replaces ? SyncDirectoryOf(target) : kNoError;
}

int ReplaceFileWith(std::string_view name, std::string_view bytes, std::string_view prefix) {
  DosFile file;
  if (IsWrittenInPlace(name)) {
    if (int result = file.Create(name)) return result;
    return file.Write(bytes.data(), bytes.size());
  }
  std::string target;
  if (int result = ResolveReplacedFile(name, &target)) return result;
  ReplacementFile replacement;
  if (int result = replacement.Create(target, prefix, name)) return result;
  if (int result = file.Open(replacement.Name(), DosFile::Access::kReadWrite)) return result;
  if (int result = file.Write(bytes.data(), bytes.size())) return result;
  if (int result = file.Sync()) return result;
  file.Close();
  return replacement.MoveInto(target);
}

}  // namespace platform
