// DOS error numbers, the I/O results of the run time, and how Linux errors map onto them.
#pragma once

#include <string>

#include "platform/files/call_site.h"

namespace platform {

enum DosError : int {
  kNoError = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,
  kReadPastEnd = 100,
  kDiskFull = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
  kInvalidNumericFormat = 106,
  kWriteProtected = 150,
  kDriveNotReady = 152,
  kGeneralFailure = 162,
};

// The DOS number for an errno value; anything without a closer match is a general failure.
int DosErrorFromErrno(int error);

// What a DOS error number means, in a few words ("disk full", "access denied"); "unknown error"
// for a number that has none.
const char* DosErrorText(int number);

// The system's reason of the noted failure of error `number` (platform/file_failure.h), which is
// forgotten; the meaning of the number when no such failure was noted. For a failure the program
// handles itself.
std::string FailureReason(int number);

// Ends the program with a run-time error when `result` is not kNoError; the report names the file
// operation that failed when the platform noted it (platform/file_failure.h).
void CheckIo(int result, CallSite where = CallSite::Current());

}  // namespace platform
