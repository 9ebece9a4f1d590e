// Program end as the DOS run time had it: Halt and RunError unwind to the program's main, which
// runs the chain of exit procedures, prints the run-time error report when there is one, and
// returns the exit code.
//
// The chain is one global slot, `ExitProc`. A procedure that wants to run at program end keeps the
// slot's old value and puts itself in; when it runs, it puts the old value back, and the end of
// the program keeps calling whatever the slot holds until it is empty.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/files/call_site.h"
#include "platform/files/file_failure.h"

namespace platform {

using ExitProcedure = void (*)();

// The current head of the exit chain; empty when nothing is registered.
extern ExitProcedure ExitProc;

// The exit code of the ending program, readable by exit procedures.
extern int ExitCode;

// The run-time error number of the ending program, 0 when it ends normally.
extern int ErrorNumber;

// Thrown by Halt and RunError; only RunProgram catches it.
struct ProgramEnd {
  int exit_code;
  int error_number;   // 0 for Halt
  uint32_t location;  // segment:offset of the failing call, for the report
  // The file operation behind a run-time error, when one is known.
  std::optional<FileFailure> failure = std::nullopt;
};

// Ends the program with an exit code; does not return.
[[noreturn]] void Halt(int exit_code);

// Ends the program with a run-time error; does not return.
[[noreturn]] void RunError(int error_number, CallSite where = CallSite::Current());
// The same for the failure of a file operation: its number is the error, and the report names it.
[[noreturn]] void RunError(FileFailure failure, CallSite where = CallSite::Current());

// Where the line that names a run-time error's file operation goes, besides the report on the
// console: standard error under the program's name unless a program sets another place (a door
// also tells the system log).
using FileFailureReporter = void (*)(const FileFailure& failure);
void SetFileFailureReporter(FileFailureReporter reporter);

// "Runtime error 002 at 0012:03F4." as the report reads (without the line end).
std::string RuntimeErrorText(int error_number, uint32_t location);

// Runs `body` as the program: catches its end, runs the exit chain (procedures that end the
// program themselves replace the exit code), writes the run-time error report on standard error,
// followed by the line of its file operation when there is one, and returns the exit code for
// main.
int RunProgram(const std::function<void()>& body);

}  // namespace platform
