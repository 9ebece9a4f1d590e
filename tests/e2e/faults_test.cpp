// The three programs meeting faults of the machine: a full disk, a read-only medium, read-only
// files and directories, a data file taken away under a running program, and an output that is
// the input itself. Each run must end with the run-time error report and its number as exit code
// (or the program's own message), and every file that was there before must still be there with
// the same bytes.
//
// A full disk is a small tmpfs filled up, and a read-only medium the same tmpfs mounted again
// read-only; both need the right to mount (CI runs as root) and are skipped without it. The
// superuser may write any file whatever its permissions, so the permission cases then run the
// program as the unprivileged user "nobody" (through setpriv).
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/door_terminal.h"
#include "tests/e2e/pty_session.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/test_prompt_file.h"
#include "tests/support/scratch_directory.h"
#include "voteedit/voting_records.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// ---------------------------------------------------------------------------------------------
// Where a program runs, how it is started, and what it leaves.

struct Place {
  std::string directory;
  bool unprivileged = false;  // as "nobody" when the tests run as the superuser
};

struct Outcome {
  std::optional<int> exit_code = std::nullopt;  // nothing: the program did not end in time
  std::string output = "";                      // everything it wrote to its terminal or its output
  std::string fault = "";                       // why the run went wrong before the fault was met
};

using Runner = std::function<Outcome(const Place&)>;

// The program and parameters that start `name` of the suite, in the unprivileged form wrapped in
// setpriv when the tests run as the superuser.
std::pair<std::string, std::vector<std::string>> Launch(const std::string& name,
                                                        std::vector<std::string> arguments,
                                                        bool unprivileged) {
  std::string program = SuiteProgram(name);
  if (!unprivileged || ::geteuid() != 0) return {program, arguments};
  std::vector<std::string> wrapped = {"--reuid=" + std::to_string(kNobody),
                                      "--regid=" + std::to_string(kNobody), "--clear-groups",
                                      program};
  wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
  return {kSetpriv, wrapped};
}

Runner Kromat(std::vector<std::string> arguments, std::string keys = "") {
  return [arguments, keys](const Place& place) {
    auto [program, parameters] = Launch("kromat", arguments, place.unprivileged);
    ProgramResult result = RunToEnd({.program = program,
                                     .arguments = parameters,
                                     .working_directory = place.directory,
                                     .environment = {{"KROMAT_PAUSE_MS", "0"}},
                                     .input = keys,
                                     .merge_error_into_output = true});
    Outcome outcome{.output = result.output, .fault = result.failure};
    if (!result.timed_out) outcome.exit_code = result.exit_code;
    return outcome;
  };
}

Runner Stringsdat(std::vector<std::string> arguments) {
  return [arguments](const Place& place) {
    auto [program, parameters] = Launch("stringsdat", arguments, place.unprivileged);
    ProgramResult result = RunToEnd({.program = program,
                                     .arguments = parameters,
                                     .working_directory = place.directory,
                                     .environment = {},
                                     .input = "",
                                     .merge_error_into_output = true});
    Outcome outcome{.output = result.output, .fault = result.failure};
    if (!result.timed_out) outcome.exit_code = result.exit_code;
    return outcome;
  };
}

void Put(const std::string& directory, const std::string& name, const std::string& bytes) {
  std::FILE* file = std::fopen((directory + "/" + name).c_str(), "wb");
  ASSERT_NE(file, nullptr) << name << ": " << std::strerror(errno);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  ASSERT_EQ(std::fclose(file), 0);
}

// A data file taken away under a running program: erased, or another file put in its place.
struct Takeaway {
  std::string name;
  std::optional<std::string> replacement = std::nullopt;  // nothing: erased
};

void TakeAway(const std::string& directory, const Takeaway& takeaway) {
  const fs::path path = fs::path(directory) / takeaway.name;
  if (!takeaway.replacement) {
    fs::remove(path);
    return;
  }
  Put(directory, "REPLACEMENT", *takeaway.replacement);
  fs::rename(fs::path(directory) / "REPLACEMENT", path);
}

// plovaedit on a terminal: once the command prompt is up, `takeaway` is done and `keys` are
// typed. A run that ends before the prompt gets neither.
Runner Editor(std::string keys, std::optional<Takeaway> takeaway = std::nullopt) {
  return [keys, takeaway](const Place& place) {
    auto [program, parameters] = Launch("plovaedit", {}, place.unprivileged);
    PtySession session;
    Outcome outcome;
    if (!session.Start({.program = program,
                        .arguments = parameters,
                        .working_directory = place.directory,
                        .environment = {}})) {
      outcome.fault = session.Error();
      return outcome;
    }
    if (session.WaitForText("<[]123DXQ>", 10s)) {
      if (takeaway) TakeAway(place.directory, *takeaway);
      session.Write(keys);
    }
    outcome.exit_code = session.WaitForExit(10s);
    outcome.output = session.Output();
    return outcome;
  };
}

constexpr char kDoorConfig[] = "Test board\r\nSam Sysop\r\nLOCAL\r\n38400\r\n";

// The answers of a whole form with an e-mail address, from the first question to the hub.
std::string FormKeys() {
  return "Jane Doe\rjd\ry\rjane@example.org\r1 Main Street\r01/02/70\rNorway\rOslo\rNO\r"
         "Night Owl\r555-0100\rOwlBoard\r\r24h\r555-0101\rTern Mailer\r33600\rV34,V42B\r"
         "OwlNet\r\rLanNet\rY\r";
}

enum class Visit { kApplies, kDeclines, kRefusedAtStart };

// tarselapp in a local session: the caller logs in, passes the intro and either files a whole
// application (APPS.TXT, then APP.LOG) or declines to apply (APP.LOG only); or the door refuses
// to start after the log-in, as it does when it could not save what a caller typed.
Runner Door(Visit visit) {
  return [visit](const Place& place) {
    auto [program, parameters] = Launch("tarselapp", {}, place.unprivileged);
    DoorTerminal door;
    Outcome outcome;
    if (!door.Start(program, place.directory, parameters)) {
      outcome.fault = door.Error();
      return outcome;
    }
    std::vector<std::pair<std::string, std::string>> steps = {{"Enter your name", "Jane Doe\r"}};
    if (visit != Visit::kRefusedAtStart) {
      steps.push_back({"[key]", " "});
      steps.push_back({"Choice:", "a"});
      steps.push_back({"Apply?", visit == Visit::kApplies ? "\r" : "n\r"});
    }
    if (visit == Visit::kApplies) {
      steps.push_back({"Name:", FormKeys()});
      steps.push_back({"thanks for your application", " "});  // the key that files it
    }
    for (const auto& [wanted, keys] : steps) {
      if (!door.WaitForScreen(wanted)) {
        outcome.fault = "no \"" + wanted + "\" on the screen:\n" + door.Screen();
        return outcome;
      }
      door.Type(keys);
    }
    outcome.exit_code = door.WaitForExit();
    outcome.output = door.Output();
    return outcome;
  };
}

// ---------------------------------------------------------------------------------------------
// The files of a case, and the check that the run lost none of them.

using Files = std::map<std::string, std::string>;

// Every regular file of the directory with its bytes (links are not followed).
Files Snapshot(const std::string& directory) {
  Files files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    std::FILE* file = std::fopen(entry.path().c_str(), "rb");
    if (file == nullptr) continue;
    std::string bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    files[entry.path().filename().string()] = bytes;
  }
  return files;
}

struct FaultCase {
  const char* what;
  std::function<void(const std::string& directory)> prepare;  // the files and their modes
  Runner run;
  int exit_code;
  // The report's number; 0 when the program ends with a message of its own.
  int error_number;
  // What the program says before it ends (the message of its own, or what goes with the report).
  std::string message;
  std::vector<std::string> may_appear;           // files the failed run may leave behind
  std::optional<Takeaway> taken = std::nullopt;  // what was done to the files while it ran
};

// Runs the case in `place` (prepared already) and checks the end and the files.
void ExpectStopAndNothingLost(const FaultCase& c, const Place& place) {
  Files before = Snapshot(place.directory);
  Outcome outcome = c.run(place);
  // Where the run ended is enough to see what went wrong; a terminal's output is long.
  const std::string tail =
      outcome.output.substr(outcome.output.size() - std::min<size_t>(outcome.output.size(), 400));
  if (c.taken) {
    if (c.taken->replacement) {
      before[c.taken->name] = *c.taken->replacement;
    } else {
      before.erase(c.taken->name);
    }
  }
  ASSERT_EQ(outcome.fault, "");
  EXPECT_EQ(outcome.exit_code, std::optional<int>(c.exit_code)) << tail;
  if (c.error_number != 0) {
    char report[64];
    // The report ends with CR LF, which a terminal turns into CR CR LF.
    std::snprintf(report, sizeof report, "Runtime error %03d at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\r?\n",
                  c.error_number);
    EXPECT_THAT(tail, ::testing::ContainsRegex(report));
  } else {
    EXPECT_EQ(outcome.output.find("Runtime error"), std::string::npos) << tail;
  }
  EXPECT_NE(outcome.output.find(c.message), std::string::npos) << tail;

  Files after = Snapshot(place.directory);
  for (const auto& [name, bytes] : before) {
    auto kept = after.find(name);
    if (kept == after.end()) {
      ADD_FAILURE() << name << " is gone";
      continue;
    }
    EXPECT_EQ(kept->second.size(), bytes.size()) << name;
    EXPECT_TRUE(kept->second == bytes) << name << " changed";
  }
  for (const auto& [name, bytes] : after) {
    bool expected = before.count(name) > 0;
    for (const std::string& allowed : c.may_appear) expected |= name == allowed;
    EXPECT_TRUE(expected) << name << " appeared";
  }
}

// ---------------------------------------------------------------------------------------------
// The fixtures: a small disk of its own, and the unprivileged user.

// A tmpfs of 16 pages (64 KiB) mounted on a directory of its own for the life of the object.
class SmallDisk {
 public:
  SmallDisk() {
    const std::string options = "size=" + std::to_string(16 * PageSize()) + ",mode=0755";
    if (::mount("tmpfs", directory_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.c_str()) == 0) {
      mounted_ = true;
    } else {
      error_ = std::strerror(errno);
    }
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    if (mounted_) ::umount2(directory_.Path().c_str(), MNT_DETACH);
  }

  // The unit in which the disk hands out room: 4 KiB on x86-64.
  static size_t PageSize() { return static_cast<size_t>(::sysconf(_SC_PAGESIZE)); }

  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return directory_.Path(); }

  // Writes FILLER until the disk takes no byte more.
  void Fill() const {
    int fd = ::open((Path() + "/FILLER").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string block(4096, 'F');
    for (size_t size : {size_t{4096}, size_t{512}, size_t{1}}) {
      while (::write(fd, block.data(), size) > 0) {
      }
    }
    ::close(fd);
  }

  void MakeReadOnly() const {
    ASSERT_EQ(::mount("tmpfs", Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
  }

 private:
  test_support::ScratchDirectory directory_;
  bool mounted_ = false;
  std::string error_;
};

// Gives the directory and its entries to the unprivileged user, so that the permission bits
// decide what the program may do. Nothing to do when the tests do not run as the superuser.
void GiveToUnprivilegedUser(const std::string& directory) {
  if (::geteuid() != 0) return;
  ASSERT_EQ(::lchown(directory.c_str(), kNobody, kNobody), 0) << std::strerror(errno);
  for (const auto& entry : fs::directory_iterator(directory)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << std::strerror(errno);
  }
}

// Empty when the programs can be run unprivileged here, else why not.
std::string UnprivilegedRunsImpossible() {
  if (::geteuid() != 0) return "";
  if (::access(kSetpriv, X_OK) != 0) return std::string(kSetpriv) + " is missing";
  test_support::ScratchDirectory directory;
  GiveToUnprivilegedUser(directory.Path());
  Outcome probe = Kromat({"/?"})({directory.Path(), true});
  if (probe.exit_code != 0) return "\"nobody\" cannot run " + SuiteProgram("kromat");
  return "";
}

// Runs the case as the unprivileged user, in a directory of its own that the case prepares.
void ExpectUnprivilegedStopAndNothingLost(const FaultCase& c) {
  SCOPED_TRACE(c.what);
  test_support::ScratchDirectory directory;
  c.prepare(directory.Path());
  GiveToUnprivilegedUser(directory.Path());
  ExpectStopAndNothingLost(c, {directory.Path(), true});
  // Writable again, so that the directory can go.
  fs::permissions(directory.Path(), fs::perms(0755));
}

// ---------------------------------------------------------------------------------------------
// The data of the cases.

using Preparation = std::function<void(const std::string& directory)>;

// What `base` prepares, and the file `name` with `bytes` besides.
Preparation With(Preparation base, std::string name, std::string bytes) {
  return [=](const std::string& directory) {
    base(directory);
    Put(directory, name, bytes);
  };
}

// What `base` prepares, the file `name` made read-only.
Preparation ReadOnly(Preparation base, std::string name) {
  return [=](const std::string& directory) {
    base(directory);
    fs::permissions(fs::path(directory) / name, fs::perms(0444));
  };
}

// What `base` prepares, in a directory that takes no new file.
Preparation InReadOnlyDirectory(Preparation base) {
  return [=](const std::string& directory) {
    base(directory);
    fs::permissions(directory, fs::perms(0555));
  };
}

// What `base` prepares, in a directory its user may search and write but not list.
Preparation InUnlistableDirectory(Preparation base) {
  return [=](const std::string& directory) {
    base(directory);
    fs::permissions(directory, fs::perms(0300));
  };
}

// What `base` prepares, with `name` a symbolic link to `target`.
Preparation WithLink(Preparation base, std::string name, std::string target) {
  return [=](const std::string& directory) {
    base(directory);
    fs::create_symlink(target, fs::path(directory) / name);
  };
}

std::string TopicBytes(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    voteedit::TopicRecord topic{};
    topic.Topic.Assign("Topic " + std::to_string(i));
    topic.AddedBy.Assign("Ann");
    topic.Choices[0].Assign("Yes");
    topic.Choices[1].Assign("No");
    topic.VoteCounts[0] = 1;
    topic.TotalVotes = 1;
    topic.NumberOfChoices = 2;
    bytes.append(reinterpret_cast<const char*>(&topic), sizeof topic);
  }
  return bytes;
}

std::string VoteBytes(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    voteedit::VoteRecord vote{};
    vote.Topic = static_cast<uint8_t>(i % 3);
    vote.Choice = 1;
    vote.Voter.Assign("Voter " + std::to_string(i));
    bytes.append(reinterpret_cast<const char*>(&vote), sizeof vote);
  }
  return bytes;
}

void VotingFiles(const std::string& directory) {
  Put(directory, "PLOVA1.DAT", TopicBytes(3));
  Put(directory, "PLOVA2.DAT", VoteBytes(5));
}

void DoorFiles(const std::string& directory) {
  Put(directory, "app.cfg", kDoorConfig);
  Put(directory, "STRINGS.DAT", TestPromptFile());
}

// The demo door's prompt texts, as the sysop edits them.
void PromptText(const std::string& directory) {
  std::FILE* demo = std::fopen(SUITE_SOURCE_DIR "/demo/door/strings.txt", "rb");
  ASSERT_NE(demo, nullptr) << std::strerror(errno);
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, demo)) > 0;) text.append(buffer, n);
  std::fclose(demo);
  // Long texts, so that the new file needs more room than the full disk has.
  Put(directory, "strings.txt", text);
}

void ConversionInput(const std::string& directory) {
  Put(directory, "in.txt", "@X0Fwhite@X07 and grey\r\n");
}

// Copies of `line` after `start`, up to a few bytes short of a page of the disk: on a full disk
// the file's last page has room for the start of a record, but not for all of it.
std::string FillingAPage(const std::string& start, const std::string& line) {
  const size_t size = SmallDisk::PageSize() - 6;
  std::string text = start;
  while (text.size() + line.size() <= size) text += line;
  return text;
}

// What the caller reads when the application they typed cannot be filed.
constexpr char kNotSaved[] = "Sorry, your application could not be saved. The sysop has been told.";

const std::string kOldApplications = FillingAPage("", "an older application's line\r\n");
const std::string kOldLog = FillingAPage(
    "tarsel application - version 2.0 by Fennick Marr\r\n" + std::string(44, '~') + "\r\n\r\n",
    "sam applied\r\n");

// ---------------------------------------------------------------------------------------------

TEST(FaultsTest, AFullDiskEndsEveryWriterWithError101AndLosesNothing) {
  const FaultCase cases[] = {
      // A record or line that stops half way is taken back: the sysop never reads a broken one.
      {"APPS.TXT appended",
       With(DoorFiles, "APPS.TXT", kOldApplications),
       Door(Visit::kApplies),
       101,
       101,
       kNotSaved,
       {}},
      {"APP.LOG appended",
       With(DoorFiles, "APP.LOG", kOldLog),
       Door(Visit::kDeclines),
       101,
       101,
       "",
       {}},
      // The new files are erased again; the data files were not touched.
      {"PLOVA2.DAT rebuilt for a deletion", VotingFiles, Editor("Dq"), 101, 101, "", {}},
      // The report is written beside the old one and renamed into place only when complete.
      {"PLOVA.TXT written", VotingFiles, Editor("xq"), 101, 101, "", {}},
      {"PLOVA.TXT written over last week's",
       With(VotingFiles, "PLOVA.TXT", "last week's report\r\n"),
       Editor("xq"),
       101,
       101,
       "",
       {}},
      {"kromat's output written",
       ConversionInput,
       Kromat({"/pcb", "in.txt", "out.txt"}),
       101,
       101,
       "",
       {"out.txt"}},
      // The old prompt file stays until the new one is whole: the door keeps its texts.
      {"STRINGS.DAT built over the old one",
       With(PromptText, "STRINGS.DAT", std::string(6040, 'o')),
       Stringsdat({"build", "strings.txt", "STRINGS.DAT"}),
       1,
       0,
       "stringsdat: STRINGS.DAT: write: No space left on device\n",
       {}},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    SmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs to fill: " << disk.Error();
    c.prepare(disk.Path());
    disk.Fill();
    ExpectStopAndNothingLost(c, {disk.Path()});
  }
}

TEST(FaultsTest, AReadOnlyMediumIsWriteProtected) {
  const FaultCase cases[] = {
      // The door sees it before a caller types anything.
      {"APPS.TXT to be appended",
       DoorFiles,
       Door(Visit::kRefusedAtStart),
       1,
       0,
       "HEY! APPS.TXT can't be written!",
       {}},
      {"kromat's output created",
       ConversionInput,
       Kromat({"/pcb", "in.txt", "out.txt"}),
       150,
       150,
       "",
       {}},
      // The editor takes a write-protected topic file for files held by door sessions.
      {"plovaedit started",
       VotingFiles,
       Editor("q"),
       0,
       0,
       "Please quit all open plova sessions and re-run!",
       {}},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    SmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs to mount: " << disk.Error();
    c.prepare(disk.Path());
    disk.MakeReadOnly();
    ExpectStopAndNothingLost(c, {disk.Path()});
  }
}

TEST(FaultsTest, ReadOnlyFilesAndDirectoriesAreAccessDenied) {
  if (std::string why = UnprivilegedRunsImpossible(); !why.empty()) GTEST_SKIP() << why;
  const FaultCase cases[] = {
      // The door sees these before a caller types anything.
      {"read-only APPS.TXT",
       ReadOnly(With(DoorFiles, "APPS.TXT", kOldApplications), "APPS.TXT"),
       Door(Visit::kRefusedAtStart),
       1,
       0,
       "HEY! APPS.TXT can't be written!",
       {}},
      {"read-only APP.LOG",
       ReadOnly(With(DoorFiles, "APP.LOG", kOldLog), "APP.LOG"),
       Door(Visit::kRefusedAtStart),
       1,
       0,
       "HEY! APP.LOG can't be written!",
       {}},
      {"door directory read-only",
       InReadOnlyDirectory(DoorFiles),
       Door(Visit::kRefusedAtStart),
       1,
       0,
       "HEY! APPS.TXT can't be written!",
       {}},
      // The topic file stays closed, and its first use, the topic count, fails.
      {"read-only PLOVA1.DAT", ReadOnly(VotingFiles, "PLOVA1.DAT"), Editor("q"), 103, 103, "", {}},
      {"read-only PLOVA2.DAT", ReadOnly(VotingFiles, "PLOVA2.DAT"), Editor("q"), 5, 5, "", {}},
      {"voting directory read-only, topic deleted",
       InReadOnlyDirectory(VotingFiles),
       Editor("Dq"),
       5,
       5,
       "",
       {}},
      {"voting directory read-only, statistics exported",
       InReadOnlyDirectory(VotingFiles),
       Editor("xq"),
       5,
       5,
       "",
       {}},
      {"read-only kromat output",
       ReadOnly(With(ConversionInput, "out.txt", "keep"), "out.txt"),
       Kromat({"/pcb", "in.txt", "out.txt"}, "Y"),
       5,
       5,
       "",
       {}},
      {"kromat directory read-only",
       InReadOnlyDirectory(ConversionInput),
       Kromat({"/pcb", "in.txt", "out.txt"}),
       5,
       5,
       "",
       {}},
  };
  for (const FaultCase& c : cases) ExpectUnprivilegedStopAndNothingLost(c);
}

// A directory the program may search and write but not list (a drop box, or a share whose
// listing fails): a name not spelled as it is stored there cannot be looked up, since a file under
// another case may be there unseen. The program stops with a file error; a name never "does not
// exist", and nothing is made beside a file under another case.
TEST(FaultsTest, ADirectoryThatCannotBeListedIsAFileErrorAndGetsNoSecondFile) {
  // The test itself must list what the program could not: the superuser can, the program then runs
  // as "nobody".
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to list a directory nobody else may";
  if (std::string why = UnprivilegedRunsImpossible(); !why.empty()) GTEST_SKIP() << why;
  const FaultCase cases[] = {
      // A second APPS.TXT beside it would split the applications over two files.
      {"Apps.Txt for the door's APPS.TXT",
       InUnlistableDirectory(With(DoorFiles, "Apps.Txt", kOldApplications)),
       Door(Visit::kRefusedAtStart),
       1,
       0,
       "cannot list its directory: Permission denied",
       {}},
      // Without its journal looked for, the editor could not tell a deletion cut short.
      {"plovaedit's data files in lower case",
       InUnlistableDirectory([](const std::string& directory) {
         Put(directory, "plova1.dat", TopicBytes(3));
         Put(directory, "plova2.dat", VoteBytes(5));
       }),
       Editor("q"),
       5,
       5,
       "",
       {}},
      {"kromat's input under another case",
       InUnlistableDirectory(ConversionInput),
       Kromat({"/pcb", "IN.TXT", "out.txt"}),
       5,
       5,
       "",
       {}},
      {"kromat's output under another case",
       InUnlistableDirectory(With(ConversionInput, "Out.Txt", "keep")),
       Kromat({"/pcb", "in.txt", "OUT.TXT"}, "Y"),
       5,
       5,
       "",
       {}},
  };
  for (const FaultCase& c : cases) ExpectUnprivilegedStopAndNothingLost(c);
}

TEST(FaultsTest, FilesTakenAwayOrMisnamedStopTheProgramBeforeItWrites) {
  const Takeaway kTopicsErased{"PLOVA1.DAT"};
  const Takeaway kVotesErased{"PLOVA2.DAT"};
  const Takeaway kTopicsReplaced{"PLOVA1.DAT", TopicBytes(1)};
  const FaultCase cases[] = {
      {"PLOVA.TXT names a full device",
       WithLink(VotingFiles, "PLOVA.TXT", "/dev/full"),
       Editor("xq"),
       101,
       101,
       "plovaedit: /dev/full: write: No space left on device (runtime error 101)",
       {}},
      // An edit would go into a file that nobody can open any more, and quitting would report
      // success.
      {"PLOVA1.DAT erased while the editor runs",
       VotingFiles,
       Editor("1Changed\rq", kTopicsErased),
       2,
       2,
       "plovaedit: PLOVA1.DAT: write: the file was erased or replaced while the editor ran "
       "(runtime error 002)",
       {},
       kTopicsErased},
      // The deletion would replace the topic file and then find no vote file to replace.
      {"PLOVA2.DAT erased while the editor runs",
       VotingFiles,
       Editor("Dq", kVotesErased),
       2,
       2,
       "",
       {},
       kVotesErased},
      {"PLOVA1.DAT replaced while the editor runs",
       VotingFiles,
       Editor("Dq", kTopicsReplaced),
       2,
       2,
       "",
       {},
       kTopicsReplaced},
      // Creating the output would empty the input before a character of it was read: refused
      // before the question, so that the Y typed ahead is never taken.
      {"kromat's output is its input under another case",
       ConversionInput,
       Kromat({"/pcb", "in.txt", "IN.TXT"}, "Y"),
       5,
       0,
       "IN.TXT is the input file itself.",
       {}},
      {"kromat's output is a link to its input",
       WithLink(ConversionInput, "link.txt", "in.txt"),
       Kromat({"/wc", "in.txt", "link.txt"}, "Y"),
       5,
       0,
       "link.txt is the input file itself.",
       {}},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ScratchDirectory directory;
    c.prepare(directory.Path());
    ExpectStopAndNothingLost(c, {directory.Path()});
  }
}

}  // namespace
}  // namespace e2e
