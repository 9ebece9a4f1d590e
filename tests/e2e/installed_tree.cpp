/*
 * Works out which files an installation should hold and checks a tree of them, returning faults as
 * text, with an empty string for none. The expected paths come from fixed tables and from the
 * pages in the source tree; a caller sorts them, compares them with the entries found on disk and
 * passes the same list to the mode check. Manual pages go through gzip into each formatter found
 * on the path, and what man prints is then searched for the data directory. The demo door is run
 * from a scratch copy of its directory.
 */
#include "tests/e2e/installed_tree.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "tests/e2e/demo_door.h"
#include "tests/e2e/door_terminal.h"
#include "tests/e2e/run_program.h"
#include "tests/support/scratch_directory.h"

namespace e2e {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrograms[] = {"kromat", "plovaedit", "stringsdat", "tarselapp"};

// Relative to the data directory. The install test compares whole lists, so a demo file added to
// the installation or taken out of it must change here too.
constexpr std::string_view kDemoFiles[] = {
    "door/STRINGS.DAT", "door/app.cfg",     "door/apply.ans",   "door/apply.asc", "door/intro.ans",
    "door/intro.asc",   "door/main.ans",    "door/main.asc",    "door/menu.ans",  "door/menu.asc",
    "door/strings.txt", "plova/PLOVA1.DAT", "plova/PLOVA2.DAT",
};

// A manual page, and whether it tells where the demo files are.
struct SuitePage {
  std::string_view program;
  // False only means that the page may leave the directory out; if it does name it, the path must
  // still be right.
  bool names_data_directory;
};

constexpr SuitePage kPages[] = {
    {"kromat", false}, {"plovaedit", true}, {"stringsdat", true}, {"tarselapp", true}};

// Without a leading "/", so that it can be joined to a prefix and also be found in a page under a
// wrong one.
constexpr std::string_view kDataDirectory = "share/bbs-sysop-suite";

// A manual page formatter and its command line; the page comes on standard input.
struct PageChecker {
  std::string program;
  std::vector<std::string> arguments;
};

// Both read the page from standard input ("-"). With -z groff prints no page, only its complaints,
// so its empty output is no fault.
const PageChecker kPageCheckers[] = {
    {"man", {"--warnings", "-l", "-"}},
    {"groff", {"-man", "-ww", "-z", "-Tutf8", "-"}},
};

// For example, "usr/local", "kromat" and ".1.gz" give "usr/local/share/man/man1/kromat.1.gz".
std::string PagePath(const std::string& prefix, std::string_view program,
                     const std::string& page_suffix) {
  return prefix + "/share/man/man1/" + std::string(program) + page_suffix;
}

// The roff text of a page, decompressed when it is compressed; empty after a line in `faults`.
std::string PageSource(const std::string& path, std::string& faults) {
  ProgramRequest request;
  request.program = ProgramOnPath("gzip");
  request.arguments = {"--decompress", "--stdout", "--force", path};  // a plain file as it is
  const ProgramResult result = RunToEnd(request);
  // Anything on standard error counts as a failure too, even when gzip exits with 0.
  if (result.exit_code != 0 || !result.error.empty()) {
    faults += path + ": cannot be read: " + result.failure + result.error + "\n";
    return "";
  }
  return result.output;
}

// How often `text` holds `part`.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The data directory's mentions in a page as man shows it: all under the prefix, and at least one
// where the page should have one.
std::string DataDirectoryFaults(const std::string& page, const SuitePage& suite_page,
                                const std::string& text, const std::string& prefix) {
  const std::string installed = "/" + prefix + "/" + std::string(kDataDirectory);
  const size_t mentions = Occurrences(text, std::string(kDataDirectory));
  // Each full path also contains the relative one, so the two counts are equal only when every
  // mention is under the prefix. With the prefix "usr/local", a page that names
  // /usr/local/share/bbs-sysop-suite and /usr/share/bbs-sysop-suite has 2 mentions but 1 under the
  // prefix, which is a fault.
  const size_t under_prefix = Occurrences(text, installed);
  if (mentions != under_prefix) {
    return page + ": names " + std::string(kDataDirectory) + " " + std::to_string(mentions) +
           " times, only " + std::to_string(under_prefix) + " of them as " + installed + "\n";
  }
  // No mention at all gives 0 and 0, which passes the comparison above, so it needs this check of
  // its own.
  if (suite_page.names_data_directory && mentions == 0) {
    return page + ": does not name " + installed + "\n";
  }
  return "";
}

}  // namespace

std::vector<std::string> SuiteFiles(const std::string& prefix, const std::string& page_suffix) {
  std::vector<std::string> files;
  for (std::string_view program : kPrograms)
    files.push_back(prefix + "/bin/" + std::string(program));
  for (const SuitePage& page : kPages) {
    files.push_back(PagePath(prefix, page.program, page_suffix));
  }
  for (std::string_view demo : kDemoFiles) {
    files.push_back(prefix + "/" + std::string(kDataDirectory) + "/" + std::string(demo));
  }
  // The BBS pages are taken from the source directory rather than a table, so a new .md file there
  // is expected in the tree without a change here. Subdirectories are not searched, and a missing
  // docs/bbs throws.
  for (const fs::directory_entry& entry :
       fs::directory_iterator(std::string(SUITE_SOURCE_DIR) + "/docs/bbs")) {
    if (entry.path().extension() != ".md") continue;
    files.push_back(prefix + "/share/doc/bbs-sysop-suite/bbs/" + entry.path().filename().string());
  }
  return files;
}

std::vector<std::string> EntriesUnder(const std::string& root) {
  std::vector<std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    std::string relative = fs::relative(entry.path(), root).string();
    // symlink_status looks at the link itself, so a link to a directory is not taken for a
    // directory; the iterator does not descend into it either.
    if (!fs::is_directory(entry.symlink_status())) {
      // A directory with contents shows through the paths of its entries; an empty one would go
      // unnoticed without a line of its own.
      entries.push_back(relative);
    } else if (fs::is_empty(entry.path())) {
      entries.push_back(relative + "/");
    }
  }
  // The iterator's order is unspecified, so the list must be sorted before it can be compared with
  // another.
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::string ModeFaults(const std::string& root, const std::string& prefix,
                       const std::vector<std::string>& files) {
  constexpr fs::perms kExecutable =
      fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  std::string faults;
  for (const std::string& file : files) {
    const fs::perms permissions = fs::status(root + "/" + file).permissions();
    const fs::perms wanted = file.starts_with(prefix + "/bin/") ? kExecutable : fs::perms::none;
    // The three execute bits are compared together: under bin/ 0755 passes and 0744 does not, and
    // elsewhere a single execute bit is a fault. A file can get a second line from the read check
    // below, as 0640 does there.
    if ((permissions & kExecutable) != wanted) faults += file + ": wrong execute bits\n";
    if ((permissions & fs::perms::others_read) == fs::perms::none) {
      faults += file + ": not readable by everyone\n";
    }
  }
  return faults;
}

std::string ManualPageFaults(const std::string& root, const std::string& prefix,
                             const std::string& page_suffix) {
  std::string faults;
  for (const PageChecker& checker : kPageCheckers) {
    const std::string program = ProgramOnPath(checker.program);
    if (program.empty()) {
      std::cout << "[  NOTE    ] " << checker.program
                << " is not installed: the manual pages were not rendered with it\n";
      continue;
    }
    for (const SuitePage& suite_page : kPages) {
      const std::string page = PagePath(prefix, suite_page.program, page_suffix);
      ProgramRequest request;
      request.program = program;
      request.arguments = checker.arguments;
      // Read anew for each checker, so an unreadable page is reported once per installed checker.
      // The formatter still runs, on empty input, and can add a fault of its own.
      request.input = PageSource(root + "/" + page, faults);
      // A locale that every C library has: a broken one in the environment adds no complaint.
      request.environment = {{"LC_ALL", "C.UTF-8"}, {"MANPAGER", "cat"}, {"MANWIDTH", "80"}};
      // MANPAGER and MANWIDTH make man write the page straight to its output at a fixed width,
      // whatever the tester's own settings are.
      const ProgramResult result = RunToEnd(request);
      // The exit code alone is not enough, since a formatter can warn on standard error and still
      // exit with 0.
      const bool renders_silently = result.exit_code == 0 && result.error.empty() &&
                                    (checker.program != "man" || !result.output.empty());
      if (!renders_silently) {
        faults += checker.program + " " + page + ": exit code " + std::to_string(result.exit_code) +
                  result.failure + "\n" + result.error;
      }
      if (checker.program == "man") {
        faults += DataDirectoryFaults(page, suite_page, result.output, prefix);
      }
    }
  }
  return faults;
}

std::string DemoDoorFaults(const std::string& root, const std::string& prefix) {
  // Declared before the terminal and so destroyed after it: the directory outlasts the object that
  // runs the door in it.
  test_support::ScratchDirectory door_directory;
  // Copies the contents of door/ straight into the scratch directory, which exists already. What
  // the door writes in its working directory then stays out of the installed tree, which keeps its
  // exact list of files.
  fs::copy(root + "/" + prefix + "/" + std::string(kDataDirectory) + "/door", door_directory.Path(),
           fs::copy_options::recursive);
  DoorTerminal door;
  if (!door.Start(root + "/" + prefix + "/bin/tarselapp", door_directory.Path(), {"/L"})) {
    return "the door does not start: " + door.Error();
  }
  return VisitDemoDoor(door);
}

}  // namespace e2e
