#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_file.h"

namespace platform {

int CopyFileMode(std::string_view from, std::string_view to) {
  struct stat st;
  if (::stat(ResolveDosPath(from).c_str(), &st) != 0) return DosErrorFromErrno(errno);
  if (::chmod(ResolveDosPath(to).c_str(), st.st_mode & 07777) != 0) return DosErrorFromErrno(errno);
  return kNoError;
}

int SyncDirectoryOf(std::string_view name) {
  int fd = ::open(DirectoryOf(ResolveDosPath(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  int result = ::fsync(fd) == 0 ? kNoError : DosErrorFromErrno(errno);
  ::close(fd);
  return result;
}

}  // namespace platform
