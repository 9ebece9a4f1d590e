// `make install` as a packager or a sysop runs it: the suite's build installed under the prefix
// /usr into an empty DESTDIR leaves exactly the four programs, their manual pages and the demo
// files; every manual page renders without a warning; and the installed door runs the demo door
// directory once it is copied out of share/.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/demo_door.h"
#include "tests/e2e/door_terminal.h"
#include "tests/e2e/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kPrefix = "/usr";
constexpr std::string_view kProgramDir = "usr/bin/";
constexpr std::string_view kManualDir = "usr/share/man/man1/";
constexpr std::string_view kDemoDoorDir = "usr/share/bbs-sysop-suite/door";

// Everything the installation leaves, relative to DESTDIR, and nothing else.
const std::vector<std::string> kInstalledFiles = {
    "usr/bin/kromat",
    "usr/bin/plovaedit",
    "usr/bin/stringsdat",
    "usr/bin/tarselapp",
    "usr/share/bbs-sysop-suite/door/STRINGS.DAT",
    "usr/share/bbs-sysop-suite/door/app.cfg",
    "usr/share/bbs-sysop-suite/door/apply.ans",
    "usr/share/bbs-sysop-suite/door/apply.asc",
    "usr/share/bbs-sysop-suite/door/intro.ans",
    "usr/share/bbs-sysop-suite/door/intro.asc",
    "usr/share/bbs-sysop-suite/door/main.ans",
    "usr/share/bbs-sysop-suite/door/main.asc",
    "usr/share/bbs-sysop-suite/door/menu.ans",
    "usr/share/bbs-sysop-suite/door/menu.asc",
    "usr/share/bbs-sysop-suite/door/strings.txt",
    "usr/share/bbs-sysop-suite/plova/PLOVA1.DAT",
    "usr/share/bbs-sysop-suite/plova/PLOVA2.DAT",
    "usr/share/man/man1/kromat.1",
    "usr/share/man/man1/plovaedit.1",
    "usr/share/man/man1/stringsdat.1",
    "usr/share/man/man1/tarselapp.1",
};

// Every entry under `root` that is not a directory (a link too, whatever it points to), and every
// empty directory (with a trailing "/"), relative to `root`, sorted.
std::vector<std::string> EntriesUnder(const fs::path& root) {
  std::vector<std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    std::string relative = fs::relative(entry.path(), root).string();
    if (!fs::is_directory(entry.symlink_status())) {
      entries.push_back(relative);
    } else if (fs::is_empty(entry.path())) {
      entries.push_back(relative + "/");
    }
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

constexpr fs::perms kExecutable =
    fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

fs::perms ExecuteBits(const fs::path& file) {
  return fs::status(file).permissions() & kExecutable;
}

// The path of `name` in a directory of PATH, as a shell would find it.
std::optional<std::string> OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path != nullptr ? path : "");
  for (std::string directory; std::getline(directories, directory, ':');) {
    if (directory.empty()) continue;
    const std::string candidate = directory + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// A manual page formatter and its command line, the page's path last.
struct PageChecker {
  std::string program;
  std::vector<std::string> arguments;
};

const PageChecker kPageCheckers[] = {
    {"man", {"--warnings", "-l"}},
    {"groff", {"-man", "-ww", "-z", "-Tutf8"}},
};

// Renders each page with each checker that is installed; a warning on standard error, a failure
// or an empty page is a fault. A checker that is missing is skipped with a note.
std::string CheckManualPages(const test_support::ScratchDirectory& destdir) {
  std::string faults;
  for (const PageChecker& checker : kPageCheckers) {
    std::optional<std::string> program = OnPath(checker.program);
    if (!program) {
      std::cout << "[  NOTE    ] " << checker.program
                << " is not installed: the manual pages were not rendered with it\n";
      continue;
    }
    for (const std::string& file : kInstalledFiles) {
      if (!file.starts_with(kManualDir)) continue;
      e2e::ProgramRequest request;
      request.program = *program;
      request.arguments = checker.arguments;
      request.arguments.push_back(destdir.File(file));
      // A locale that every C library has: a broken one in the environment adds no complaint.
      request.environment = {{"LC_ALL", "C.UTF-8"}, {"MANPAGER", "cat"}, {"MANWIDTH", "80"}};
      const e2e::ProgramResult result = e2e::RunToEnd(request);
      const bool renders_silently = result.exit_code == 0 && result.error.empty() &&
                                    (checker.program != "man" || !result.output.empty());
      if (!renders_silently) {
        faults += checker.program + " " + file + ": exit code " + std::to_string(result.exit_code) +
                  result.failure + "\n" + result.error;
      }
    }
  }
  return faults;
}

TEST(InstallTest, AnEmptyDestdirGetsExactlyTheProgramsPagesAndDemoFilesAndTheDoorRunsFromThem) {
  // Under the build directory, not the temporary one: the installed door must be run, and a
  // temporary directory may forbid that.
  test_support::ScratchDirectory destdir(SUITE_BUILD_DIR);
  e2e::ProgramRequest request;
  request.program = SUITE_CMAKE_COMMAND;
  request.arguments = {"--install", SUITE_BUILD_DIR, "--prefix", std::string(kPrefix)};
  request.environment = {{"DESTDIR", destdir.Path()}};
  request.timeout = 60s;
  const e2e::ProgramResult install = e2e::RunToEnd(request);
  ASSERT_EQ(install.exit_code, 0) << install.failure << install.output << install.error;

  std::vector<std::string> expected = kInstalledFiles;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(EntriesUnder(destdir.Path()), expected);
  // Programs for everyone to run, data for everyone to read and nobody to run.
  for (const std::string& file : kInstalledFiles) {
    const fs::perms wanted = file.starts_with(kProgramDir) ? kExecutable : fs::perms::none;
    EXPECT_EQ(ExecuteBits(destdir.File(file)), wanted) << file;
    EXPECT_NE(fs::status(destdir.File(file)).permissions() & fs::perms::others_read,
              fs::perms::none)
        << file;
  }

  EXPECT_EQ(CheckManualPages(destdir), "");

  // The sysop's first step: a door directory of one's own, copied from the installed demo.
  test_support::ScratchDirectory door_directory;
  fs::copy(destdir.File(std::string(kDemoDoorDir)), door_directory.Path(),
           fs::copy_options::recursive);
  e2e::DoorTerminal door;
  ASSERT_TRUE(door.Start(destdir.File(std::string(kProgramDir) + "tarselapp"),
                         door_directory.Path(), {"/L"}))
      << door.Error();
  EXPECT_EQ(e2e::VisitDemoDoor(door), "");
}

}  // namespace
