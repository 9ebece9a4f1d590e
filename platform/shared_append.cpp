#include "platform/shared_append.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/file_replace.h"
#include "platform/text_reader.h"

namespace platform {

namespace {

constexpr uint64_t kCtrlZWindow = 128;

// Makes sure the file exists; an existing file is left as it is (no truncation). A file made
// here has its name forced to the disk, so that what is appended can be found after a crash.
int CreateIfMissing(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) return kNoError;
  if (fd < 0) return DosErrorFromErrno(errno);
  ::close(fd);
  return SyncDirectoryOf(path);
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

}  // namespace

int AppendShared(std::string_view name, std::string_view header, std::string_view text) {
  // Each pass opens the file that carries the name now; when that file is erased or replaced
  // before the lock is had, the lock guards nothing and the next pass starts again.
  while (true) {
    std::string path = ResolveDosPath(name);
    if (int result = CreateIfMissing(path)) return result;
    DosFile file;
    int result = file.Open(path, DosFile::Access::kReadWrite);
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
}

}  // namespace platform
