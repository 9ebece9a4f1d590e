#include "platform/files/program_exit.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/system/diagnostics.h"

namespace platform {

ExitProcedure ExitProc = nullptr;
int ExitCode = 0;
int ErrorNumber = 0;

namespace {

// A stand-in for the DOS code address: the file's name hashed into a segment, the line as offset.
uint32_t LocationOf(const CallSite& where) {
  uint32_t segment = 0;
  for (const char* p = where.file; *p; ++p) segment = segment * 31 + static_cast<uint8_t>(*p);
  return ((segment & 0xFFFF) << 16) | (where.line & 0xFFFF);
}

void ReportOnStandardError(const FileFailure& failure) {
  TheDiagnostics().StandardError(FileFailureLine(failure));
}

FileFailureReporter& TheFileFailureReporter() {
  static FileFailureReporter reporter = ReportOnStandardError;
  return reporter;
}

}  // namespace

void Halt(int exit_code) {
  throw ProgramEnd{exit_code, 0, 0};
}

void RunError(int error_number, CallSite where) {
  throw ProgramEnd{error_number, error_number, LocationOf(where)};
}

void RunError(FileFailure failure, CallSite where) {
  const int number = failure.number;
  throw ProgramEnd{number, number, LocationOf(where), std::move(failure)};
}

void SetFileFailureReporter(FileFailureReporter reporter) {
  TheFileFailureReporter() = reporter != nullptr ? reporter : ReportOnStandardError;
}

std::string RuntimeErrorText(int error_number, uint32_t location) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", error_number & 0xFF,
                static_cast<unsigned>(location >> 16), static_cast<unsigned>(location & 0xFFFF));
  return text;
}

int RunProgram(const std::function<void()>& body) {
  ExitCode = 0;
  ErrorNumber = 0;
  uint32_t location = 0;
  std::optional<FileFailure> failure;
  try {
    body();
  } catch (ProgramEnd& end) {
    ExitCode = end.exit_code;
    ErrorNumber = end.error_number;
    location = end.location;
    failure = std::move(end.failure);
  }
  // Each procedure takes itself out of the slot before it runs, so a procedure that ends the
  // program again cannot run twice; its new code (or error) replaces the old one.
  while (ExitProc != nullptr) {
    ExitProcedure procedure = ExitProc;
    ExitProc = nullptr;
    try {
      procedure();
    } catch (ProgramEnd& end) {
      ExitCode = end.exit_code;
      ErrorNumber = end.error_number;
      location = end.location;
      failure = std::move(end.failure);
    }
  }
  if (ErrorNumber != 0) {
    // What the program wrote before it failed comes first on the console, the report after it.
    std::fflush(stdout);
    std::string report = RuntimeErrorText(ErrorNumber, location) + "\r\n";
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
    if (failure) TheFileFailureReporter()(*failure);
  }
  return ExitCode & 0xFF;
}

}  // namespace platform
