#include "platform/files/dos_error.h"

#include <cerrno>
#include <optional>

#include "platform/files/file_failure.h"
#include "platform/files/program_exit.h"

namespace platform {

namespace {

struct ErrnoMapping {
  int errno_value;
  int dos_number;
};

constexpr ErrnoMapping kErrnoTable[] = {
    {ENOENT, kFileNotFound},
    {ENOTDIR, kPathNotFound},
    {ENAMETOOLONG, kPathNotFound},
    {ELOOP, kPathNotFound},
    {EMFILE, kTooManyOpenFiles},
    {ENFILE, kTooManyOpenFiles},
    {EACCES, kAccessDenied},
    {EPERM, kAccessDenied},
    {EISDIR, kAccessDenied},
    {EEXIST, kAccessDenied},
    {ETXTBSY, kAccessDenied},
    {EBADF, kInvalidHandle},
    {ENOSPC, kDiskFull},
    {EDQUOT, kDiskFull},
    {EFBIG, kDiskFull},
    {EROFS, kWriteProtected},
    // A file locked by another program reads as DOS's sharing fault: held by someone else.
    {EWOULDBLOCK, kWriteProtected},
    {ENXIO, kDriveNotReady},
    {ENODEV, kDriveNotReady},
    {ENOMEDIUM, kDriveNotReady},
    {EIO, kGeneralFailure},
};

struct ErrorName {
  int dos_number;
  const char* text;
};

constexpr ErrorName kErrorNames[] = {
    {kFileNotFound, "file not found"},
    {kPathNotFound, "path not found"},
    {kTooManyOpenFiles, "too many open files"},
    {kAccessDenied, "access denied"},
    {kInvalidHandle, "invalid file handle"},
    {kInvalidDrive, "invalid drive"},
    {kReadPastEnd, "read past the end of the file"},
    {kDiskFull, "disk full"},
    {kFileNotAssigned, "file not assigned"},
    {kFileNotOpen, "file not open"},
    {kFileNotOpenForInput, "file not open for input"},
    {kFileNotOpenForOutput, "file not open for output"},
    {kInvalidNumericFormat, "invalid numeric format"},
    {kWriteProtected, "write-protected or locked"},
    {kDriveNotReady, "drive not ready"},
    {kGeneralFailure, "general failure"},
};

}  // namespace

const char* DosErrorText(int number) {
  for (const ErrorName& name : kErrorNames) {
    if (name.dos_number == number) return name.text;
  }
  return "unknown error";
}

std::string FailureReason(int number) {
  if (std::optional<FileFailure> failure = TakeFileFailure(number)) return failure->reason;
  return DosErrorText(number);
}

int DosErrorFromErrno(int error) {
  for (const ErrnoMapping& m : kErrnoTable) {
    if (m.errno_value == error) return m.dos_number;
  }
  return kGeneralFailure;
}

void CheckIo(int result, CallSite where) {
  if (result == kNoError) return;
  if (std::optional<FileFailure> failure = TakeFileFailure(result)) RunError(*failure, where);
  RunError(result, where);
}

}  // namespace platform
