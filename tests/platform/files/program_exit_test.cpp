/*
 * Checks how a program ends: by running off its end, by Halt, by RunError or by a failed CheckIo.
 * RunProgram runs a body, then the chain of exit procedures that starts at ExitProc, and returns
 * the exit code, so one test can run several programs in turn. The procedures, the slot and the
 * notes in `ran` are global state, which the fixture resets before a test.
 */
#include "platform/files/program_exit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/dos_error.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// Exit procedures as programs write them: each keeps the slot's old value and puts it back when
// it runs. They note what they saw.
std::vector<std::string> ran;
ExitProcedure saved_first, saved_second, saved_third;
bool second_halts = false;

void Note(const char* name) {
  // The values are read while the procedure runs, so a note shows the end as that procedure saw
  // it, for example "third code 5 error 5".
  ran.push_back(std::string(name) + " code " + std::to_string(ExitCode) + " error " +
                std::to_string(ErrorNumber));
}
void First() {
  ExitProc = saved_first;
  Note("first");
}
void Second() {
  // The old value goes back before the Halt below, so that First is still in the chain when this
  // procedure ends the program itself.
  ExitProc = saved_second;
  Note("second");
  if (second_halts) Halt(9);
}
void Third() {
  ExitProc = saved_third;
  Note("third");
}

class ProgramExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ran.clear();
    second_halts = false;
    ExitProc = nullptr;
  }

  // Builds the chain Third, Second, First: saved_third holds Second, saved_second holds First, and
  // saved_first holds what the slot had before, null after SetUp.
  static void RegisterAll() {
    saved_first = ExitProc;
    ExitProc = First;
    saved_second = ExitProc;
    ExitProc = Second;
    saved_third = ExitProc;
    ExitProc = Third;
  }

  // Runs the program and returns its exit code; `report` gets what it wrote on standard error.
  static int Run(const std::function<void()>& body, std::string* report) {
    testing::internal::CaptureStderr();
    int code = RunProgram(body);
    *report = testing::internal::GetCapturedStderr();
    return code;
  }
};

TEST_F(ProgramExitTest, NormalEndAndHaltGiveTheirCodeWithoutReport) {
  std::string report;
  EXPECT_EQ(Run([] {}, &report), 0);
  EXPECT_THAT(report, IsEmpty());
  for (int code : {0, 1, 3, 255}) {
    EXPECT_EQ(Run([code] { Halt(code); }, &report), code);
    EXPECT_THAT(report, IsEmpty());
  }
}

TEST_F(ProgramExitTest, RunErrorReportsItsNumberAndLocation) {
  std::string report;
  EXPECT_EQ(Run([] { RunError(kFileNotFound); }, &report), 2);
  EXPECT_THAT(report, MatchesRegex("Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"));
  // A failed CheckIo ends the program just as RunError does, while kNoError lets the body go on to
  // its normal end with code 0.
  EXPECT_EQ(Run([] { CheckIo(kDiskFull); }, &report), 101);
  EXPECT_THAT(report, MatchesRegex("Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"));
  EXPECT_EQ(Run([] { CheckIo(kNoError); }, &report), 0);
  EXPECT_THAT(report, IsEmpty());
}

TEST_F(ProgramExitTest, ReportText) {
  // The number is padded to three digits, and the location is split into its high and low 16 bits:
  // 0x001203F4 becomes 0012:03F4.
  EXPECT_EQ(RuntimeErrorText(2, 0x001203F4), "Runtime error 002 at 0012:03F4.");
  EXPECT_EQ(RuntimeErrorText(162, 0xABCD0001), "Runtime error 162 at ABCD:0001.");
  EXPECT_EQ(RuntimeErrorText(5, 0), "Runtime error 005 at 0000:0000.");
}

TEST_F(ProgramExitTest, ExitChainRunsLastRegisteredFirstAndSeesTheEnd) {
  RegisterAll();
  std::string report;
  EXPECT_EQ(Run([] { RunError(kAccessDenied); }, &report), 5);
  EXPECT_THAT(ran,
              ElementsAre("third code 5 error 5", "second code 5 error 5", "first code 5 error 5"));
  // First, the last to run, put back the null it had saved.
  EXPECT_EQ(ExitProc, nullptr);
  EXPECT_THAT(report, MatchesRegex("Runtime error 005 at .*\r\n"));
}

TEST_F(ProgramExitTest, ProcedureThatEndsTheProgramReplacesTheCodeAndTheRestStillRun) {
  RegisterAll();
  second_halts = true;
  std::string report;
  EXPECT_EQ(Run([] { RunError(kFileNotFound); }, &report), 9);
  // Third and Second see the original error 2. The Halt(9) in Second then changes the code to 9
  // and the error to 0, which is what First sees.
  EXPECT_THAT(ran,
              ElementsAre("third code 2 error 2", "second code 2 error 2", "first code 9 error 0"));
  // A Halt clears the error: no report.
  EXPECT_THAT(report, IsEmpty());
}

TEST_F(ProgramExitTest, ProcedureThatFailsReportsItsOwnError) {
  saved_first = ExitProc;
  // The program itself halts with 0, so the code 101 and the report can come only from this
  // procedure.
  ExitProc = [] {
    ExitProc = saved_first;
    CheckIo(kDiskFull);
  };
  std::string report;
  EXPECT_EQ(Run([] { Halt(0); }, &report), 101);
  EXPECT_THAT(report, MatchesRegex("Runtime error 101 at .*\r\n"));
}

}  // namespace
}  // namespace platform
