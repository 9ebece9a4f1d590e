/*
 * Translates errno values to DOS numbers by a linear search of one table, and turns a non-zero I/O
 * result into a run-time error.
 */
#include "platform/dos_error.h"

#include <cerrno>

#include "platform/program_exit.h"

namespace platform {

namespace {

struct ErrnoMapping {
  int errno_value;
  int dos_number;
};

// Several errno values may share a DOS number, but the first row that matches an errno decides.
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

}  // namespace

// Call this only after a failure: 0 has no row, so it would give 162 and not kNoError.
int DosErrorFromErrno(int error) {
  for (const ErrnoMapping& m : kErrnoTable) {
    if (m.errno_value == error) return m.dos_number;
  }
  return kGeneralFailure;
}

void CheckIo(int result, CallSite where) {
  if (result != kNoError) RunError(result, where);
}

}  // namespace platform
