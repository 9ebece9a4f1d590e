// The file operation that failed, as the people who run a program are told of it beside the
// run-time error report: which file, what was being done, and the system's own reason.
//
// Every failing file operation of the platform notes itself here as it fails, the way the DOS run
// time kept the I/O result of the last operation; the check that turns an I/O result into a
// run-time error takes the note of the failure it reports.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct FileFailure {
  std::string file;          // as the program opened it: "APPS.TXT", "/srv/bbs/node1/DOOR.SYS"
  std::string action;        // "open", "create", "read", "write", "append", "rename", ...
  std::string reason;        // the system's words: "Permission denied"
  int number = 0;            // the DOS error number it became
  std::string outcome = "";  // what the failure means for the work, when there is more to say
};

// Notes the failure of `action` on `file` with the errno value `error`, which became the DOS
// error `number`.
void NoteFileFailure(std::string_view file, std::string_view action, int error, int number);
// Notes a failure whose reason is no errno value (a file that ends too early, say).
void NoteFileFailure(FileFailure failure);

// Failures on the file `path` are told as failures on `shown` until StopShowingAs(path): a new
// file written under a name of its own, to take the place of another, is that other file to the
// people who named it.
void ShowFailuresAs(std::string_view path, std::string_view shown);
void StopShowingAs(std::string_view path);

// `result`, with the noted failure of that number, if any, told as a failure of `action`: for an
// operation made of several calls on one file ("append" of an open, a lock and a write).
int NoteAsFailureOf(std::string_view action, int result);

// The noted failure when it is one of error `number`, and forgets it; else nothing.
std::optional<FileFailure> TakeFileFailure(int number);

// "<file>: <action>: <reason> (runtime error NNN)", and ": <outcome>" when there is one.
std::string FileFailureLine(const FileFailure& failure);

}  // namespace platform
