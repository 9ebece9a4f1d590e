// The Debian package as a sysop gets it from `make deb`: built from this source tree with Debian's
// own tools, clean for lintian, of the suite's one version, holding exactly the suite's files under
// /usr with the documentation Debian's tools add, and working once unpacked: every program tells
// that version, the manual pages name /usr, and the door runs the packaged demo door directory.
// The package is of the architecture this build is for: in a cross build (cross/*.cmake names its
// Debian architecture, SUITE_DEBIAN_ARCH) it is cross-built, `make deb ARCH=<arch>`, and its
// programs run here as the test programs do, under qemu-user.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/installed_tree.h"
#include "tests/e2e/run_program.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace std::chrono_literals;

constexpr char kPackage[] = "bbs-sysop-suite";

// What Debian's tools add to the suite's own files.
const std::vector<std::string> kDebianDocumentation = {
    "usr/share/doc/bbs-sysop-suite/README.md",
    "usr/share/doc/bbs-sysop-suite/changelog.gz",
    "usr/share/doc/bbs-sysop-suite/copyright",
};

// Runs a tool found on PATH to its end.
e2e::ProgramResult RunTool(const std::string& tool, const std::vector<std::string>& arguments,
                           std::chrono::milliseconds timeout = 60s) {
  e2e::ProgramRequest request;
  request.program = e2e::ProgramOnPath(tool);
  request.arguments = arguments;
  request.timeout = timeout;
  return e2e::RunToEnd(request);
}

// lintian's tags that may stay, each with its reason. strings.txt is no documentation but the demo
// door's texts, from which stringsdat builds STRINGS.DAT: a sysop's copy of the door needs it.
// Hardening that the build lost would show as informational tags too (fortified functions, bind
// now), so no other tag may appear, of any severity. lintian holds each architecture to the
// hardening Debian's flags give it, and a program of another architecture than the package's is
// one of its errors.
const std::vector<std::string> kUnderstoodTags = {
    "I: bbs-sysop-suite: package-contains-documentation-outside-usr-share-doc "
    "[usr/share/bbs-sysop-suite/door/strings.txt]",
};

// The tag lines of lintian's report: errors, warnings and information.
std::vector<std::string> TagsOf(const std::string& report) {
  std::istringstream lines(report);
  std::vector<std::string> tags;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("E: ") || line.starts_with("W: ") || line.starts_with("I: ")) {
      tags.push_back(line);
    }
  }
  return tags;
}

TEST(DebianChangelogTest, TheLatestEntryIsOfThePackageInTheSuitesVersion) {
  std::ifstream changelog(std::string(SUITE_SOURCE_DIR) + "/debian/changelog");
  std::string first_line;
  ASSERT_TRUE(std::getline(changelog, first_line)) << "debian/changelog cannot be read";
  // "bbs-sysop-suite (1.0.0) unstable; urgency=medium": a native package, so no Debian revision.
  EXPECT_EQ(first_line.substr(0, first_line.find(')') + 1),
            std::string(kPackage) + " (" SUITE_VERSION ")");
}

// The Debian architecture of the package: the one this build's programs are for.
std::string PackageArchitecture() {
  if (std::string_view(SUITE_DEBIAN_ARCH).empty()) {
    const std::string machine = RunTool("dpkg", {"--print-architecture"}).output;
    return machine.substr(0, machine.find('\n'));
  }
  return SUITE_DEBIAN_ARCH;
}

TEST(DebianPackageBuildTest, BuildsLintianCleanWithTheSuitesFilesAndTheDoorRunsFromIt) {
  for (const std::string tool : {"dpkg-buildpackage", "dh", "lintian"}) {
    if (e2e::ProgramOnPath(tool).empty()) {
      GTEST_SKIP() << tool << " is not installed, so the Debian package was not built "
                   << "(apt-get install debhelper lintian)";
    }
  }
  // Under the build directory, not the temporary one: the unpacked door must be run.
  test_support::ScratchDirectory output(SUITE_BUILD_DIR);
  const std::string architecture = PackageArchitecture();
  // timeout(1) ends the whole build, compilers and all, should it hang.
  const e2e::ProgramResult build =
      RunTool("timeout",
              {"--kill-after=10", "540", std::string(SUITE_SOURCE_DIR) + "/packaging/build_deb.sh",
               output.Path(), architecture},
              600s);
  ASSERT_EQ(build.exit_code, 0) << build.failure << build.output << build.error;

  const std::string deb =
      output.File(std::string(kPackage) + "_" SUITE_VERSION "_" + architecture + ".deb");
  ASSERT_TRUE(std::filesystem::exists(deb)) << deb << "\n" << build.output;

  const e2e::ProgramResult lintian =
      RunTool("lintian", {"--fail-on", "error,warning", "--display-info", deb}, 300s);
  EXPECT_EQ(lintian.exit_code, 0) << lintian.failure << lintian.output << lintian.error;
  EXPECT_EQ(TagsOf(lintian.output), kUnderstoodTags) << lintian.output;

  EXPECT_EQ(RunTool("dpkg-deb", {"--field", deb, "Package", "Version", "Architecture"}).output,
            "Package: " + std::string(kPackage) +
                "\nVersion: " SUITE_VERSION "\nArchitecture: " + architecture + "\n");

  const std::string root = output.File("unpacked");
  const e2e::ProgramResult unpack = RunTool("dpkg-deb", {"--extract", deb, root});
  ASSERT_EQ(unpack.exit_code, 0) << unpack.failure << unpack.error;
  std::vector<std::string> expected = e2e::SuiteFiles("usr", ".1.gz");
  expected.insert(expected.end(), kDebianDocumentation.begin(), kDebianDocumentation.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(e2e::EntriesUnder(root), expected);
  EXPECT_EQ(e2e::ModeFaults(root, "usr", expected), "");

  for (const std::string program : {"tarselapp", "plovaedit", "kromat", "stringsdat"}) {
    e2e::ProgramRequest request;
    request.program = root + "/usr/bin/" + program;
    request.arguments = {"--version"};
    const e2e::ProgramResult version = e2e::RunToEnd(request);
    EXPECT_EQ(version.output, program + " " SUITE_VERSION "\n") << version.failure << version.error;
  }
  EXPECT_EQ(e2e::ManualPageFaults(root, "usr", ".1.gz"), "");
  EXPECT_EQ(e2e::DemoDoorFaults(root, "usr"), "");
}

}  // namespace
