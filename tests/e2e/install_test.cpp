// `make install` as a sysop or a packager runs it: the suite's build installed under its own
// prefix into an empty DESTDIR leaves exactly the four programs, their manual pages, the demo files
// and the BBS pages; every manual page renders without a warning and names the demo files where
// they are; and the installed door runs the demo door directory once it is copied out of share/.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/installed_tree.h"
#include "tests/e2e/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace std::chrono_literals;

TEST(InstallTest, AnEmptyDestdirGetsExactlyTheSuitesFilesAndTheDoorRunsFromThem) {
  // Under the build directory, not the temporary one: the installed door must be run, and a
  // temporary directory may forbid that.
  test_support::ScratchDirectory destdir(SUITE_BUILD_DIR);
  e2e::ProgramRequest request;
  request.program = SUITE_CMAKE_COMMAND;
  request.arguments = {"--install", SUITE_BUILD_DIR};
  request.environment = {{"DESTDIR", destdir.Path()}};
  request.timeout = 60s;
  const e2e::ProgramResult install = e2e::RunToEnd(request);
  ASSERT_EQ(install.exit_code, 0) << install.failure << install.output << install.error;

  // The build's prefix (/usr/local unless it was configured otherwise), as a tree's path.
  const std::string prefix = std::string(SUITE_INSTALL_PREFIX).substr(1);
  std::vector<std::string> expected = e2e::SuiteFiles(prefix, ".1");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(e2e::EntriesUnder(destdir.Path()), expected);
  EXPECT_EQ(e2e::ModeFaults(destdir.Path(), prefix, expected), "");
  EXPECT_EQ(e2e::ManualPageFaults(destdir.Path(), prefix, ".1"), "");
  EXPECT_EQ(e2e::DemoDoorFaults(destdir.Path(), prefix), "");
}

}  // namespace
