// plovaedit killed (SIGKILL) at random moments of a topic deletion of a 100,000-vote data set,
// each kill followed by a move of the booth's directory (as a restore from a backup to another
// place, or a new mount point, leaves it) and one start there and Q: both data files must then be
// exactly as before the deletion or exactly as after it, and in step (never the new topic file
// with the old vote file, or the reverse), with nothing of the deletion left beside them. The
// figure is printed at the end.
//
// Half the kills fall anywhere from the key to the next topic screen. On a disk that syncs fast
// the renames take a few hundredths of that, so the other half fall while the deletion's journal
// exists (from its creation, seen through inotify, to its erasure in the uncut deletion), where
// the files are replaced. One more kill falls exactly at the second rename, where strace (when it
// is installed) injects it.
//
// PLOVA_KILL_RUNS (20 unless given) and PLOVA_KILL_VOTES (100000) change the runs and the size of
// the data set; bench/plova_kill_runs.sh runs it on its own.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "bench/support/voting_data.h"
#include "tests/e2e/door_terminal.h"
#include "tests/e2e/run_program.h"
#include "tests/support/scratch_directory.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr auto kTimeout = 30s;
constexpr const char* kPrompt = "<[]123DXQ>";
constexpr const char* kJournal = "PLOVA.JNL";

int Setting(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : otherwise;
}

struct DataFiles {
  std::string topics;
  std::string votes;
  bool operator==(const DataFiles&) const = default;
};

DataFiles Read(const test_support::ScratchDirectory& home, const std::string& booth) {
  return {home.Read(booth + "/PLOVA1.DAT"), home.Read(booth + "/PLOVA2.DAT")};
}

void Write(const test_support::ScratchDirectory& home, const std::string& booth,
           const DataFiles& files) {
  fs::create_directory(home.File(booth));
  home.Write(booth + "/PLOVA1.DAT", files.topics);
  home.Write(booth + "/PLOVA2.DAT", files.votes);
}

// What a booth directory holds when no deletion is under way.
const std::vector<std::string> kDataFilesOnly = {"PLOVA1.DAT", "PLOVA2.DAT"};

const char* Which(const std::string& file, const std::string& before, const std::string& after) {
  return file == before ? "as before" : file == after ? "as after" : "neither";
}

// Names created in or erased from a directory, as they happen. One read may bring several events
// (on a loaded machine a short-lived file's creation and erasure come together); those after the
// one waited for are kept for the next wait.
class DirectoryWatch {
 public:
  explicit DirectoryWatch(const std::string& directory)
      : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (fd_ >= 0) ::inotify_add_watch(fd_, directory.c_str(), IN_CREATE | IN_DELETE);
  }
  ~DirectoryWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  // Waits until `name` is created (or erased); the moment it was seen, or nothing on time-out.
  std::optional<SteadyClock::time_point> WaitFor(const std::string& name, uint32_t event) {
    const auto deadline = SteadyClock::now() + kTimeout;
    while (true) {
      while (!seen_.empty()) {
        const Seen next = seen_.front();
        seen_.pop_front();
        if ((next.mask & event) && next.name == name) return next.when;
      }
      alignas(inotify_event) char buffer[4096];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      const auto now = SteadyClock::now();
      for (ssize_t at = 0; at < n;) {
        const auto* seen = reinterpret_cast<const inotify_event*>(buffer + at);
        if (seen->len > 0) seen_.push_back({seen->mask, seen->name, now});
        at += ssize_t(sizeof(inotify_event) + seen->len);
      }
      if (n > 0) continue;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
      pollfd readable{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&readable, 1, int(left.count())) <= 0) return std::nullopt;
    }
  }

 private:
  struct Seen {
    uint32_t mask;
    std::string name;
    SteadyClock::time_point when;
  };
  int fd_;
  std::deque<Seen> seen_;
};

// Starts the editor in `directory` (or `program` with `arguments` that start it there) and waits
// for its first topic screen.
::testing::AssertionResult StartEditor(DoorTerminal& editor, const std::string& directory,
                                       const std::string& program = SuiteProgram("plovaedit"),
                                       const std::vector<std::string>& arguments = {}) {
  if (!editor.Start(program, directory, arguments)) {
    return ::testing::AssertionFailure() << editor.Error();
  }
  if (!editor.WaitForScreen(kPrompt, kTimeout)) {
    return ::testing::AssertionFailure() << "no topic screen:\n" << editor.Screen();
  }
  return ::testing::AssertionSuccess();
}

// A start in `directory` up to its topic screen, then Q.
::testing::AssertionResult StartAndQuit(const std::string& directory) {
  DoorTerminal editor;
  if (auto started = StartEditor(editor, directory); !started) return started;
  editor.Type("q");
  const std::optional<int> exit_code = editor.WaitForExit(kTimeout);
  if (exit_code != std::optional<int>(0)) {
    return ::testing::AssertionFailure() << "exit code " << exit_code.value_or(-1) << ":\n"
                                         << editor.Screen();
  }
  return ::testing::AssertionSuccess();
}

struct Deletion {
  DataFiles before, after;
  SteadyClock::duration time;          // from the key to the next topic screen
  SteadyClock::duration journal_time;  // from the journal's creation to its erasure
};

// The deletion of the first of the data set's 40 topics, run to its end.
::testing::AssertionResult DeleteToTheEnd(const voting_data::VotingData& data, Deletion* deletion) {
  test_support::ScratchDirectory reference;
  if (!voting_data::WriteVotingData(data, reference.Path())) {
    return ::testing::AssertionFailure() << "cannot write the data set";
  }
  deletion->before = Read(reference, ".");
  {
    DoorTerminal editor;
    if (auto started = StartEditor(editor, reference.Path()); !started) return started;
    DirectoryWatch watch(reference.Path());
    const auto key_time = SteadyClock::now();
    editor.Type("D");
    const auto created = watch.WaitFor(kJournal, IN_CREATE);
    const auto erased = watch.WaitFor(kJournal, IN_DELETE);
    if (!created || !erased) return ::testing::AssertionFailure() << "the journal was not seen";
    deletion->journal_time = *erased - *created;
    if (!editor.WaitForScreen("Topic (1 of 39)", kTimeout)) {
      return ::testing::AssertionFailure() << editor.Screen();
    }
    deletion->time = SteadyClock::now() - key_time;
    editor.Type("q");
    if (editor.WaitForExit(kTimeout) != std::optional<int>(0)) {
      return ::testing::AssertionFailure() << "no exit after Q";
    }
  }
  deletion->after = Read(reference, ".");
  if (deletion->after == deletion->before) {
    return ::testing::AssertionFailure() << "the deletion changed nothing";
  }
  return ::testing::AssertionSuccess();
}

TEST(DeletionKillTest, EveryKillLeavesBothFilesAsBeforeOrAsAfterInStep) {
  const int runs = Setting("PLOVA_KILL_RUNS", 20);
  const int vote_count = Setting("PLOVA_KILL_VOTES", 100000);
  Deletion deletion;
  ASSERT_TRUE(DeleteToTheEnd(voting_data::RandomVotingData(40, 10, vote_count, 11), &deletion));
  const DataFiles& before = deletion.before;
  const DataFiles& after = deletion.after;

  std::random_device seed;
  std::mt19937 random(seed());
  auto moment = [&random](SteadyClock::duration within) {
    return SteadyClock::duration(
        std::uniform_int_distribution<SteadyClock::rep>(0, within.count())(random));
  };
  int as_before = 0, as_after = 0, journal_left = 0;
  for (int run = 1; run <= runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    test_support::ScratchDirectory home;
    Write(home, "booth", before);
    {
      DoorTerminal editor;
      ASSERT_TRUE(StartEditor(editor, home.File("booth")));
      DirectoryWatch watch(home.File("booth"));
      editor.Type("D");
      if (run % 2 == 1) {
        std::this_thread::sleep_for(moment(deletion.time));
      } else {
        ASSERT_TRUE(watch.WaitFor(kJournal, IN_CREATE)) << "the journal was not seen";
        std::this_thread::sleep_for(moment(deletion.journal_time));
      }
      editor.Signal(SIGKILL);
      ASSERT_TRUE(editor.WaitForExit(kTimeout).has_value());
    }
    journal_left += home.Exists("booth/" + std::string(kJournal));
    fs::rename(home.File("booth"), home.File("restored"));
    ASSERT_TRUE(StartAndQuit(home.File("restored")));
    const DataFiles left = Read(home, "restored");
    as_before += left == before;
    as_after += left == after;
    EXPECT_TRUE(left == before || left == after)
        << "out of step: the topic file is " << Which(left.topics, before.topics, after.topics)
        << ", the vote file " << Which(left.votes, before.votes, after.votes);
    EXPECT_EQ(test_support::EntriesOf(home.File("restored")), kDataFilesOnly);
  }
  std::printf(
      "kill -9 during a deletion of %d votes: %d of %d runs in step (%d as before, %d as after; "
      "%d left a journal for the next start); the deletion takes %lld ms, its journal lives "
      "%lld us\n",
      vote_count, as_before + as_after, runs, as_before, as_after, journal_left,
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deletion.time).count()),
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::microseconds>(deletion.journal_time).count()));
}

// Killed as it enters its second rename (strace injects the SIGKILL there), the editor leaves the
// topic file replaced, the vote file not yet, and its journal. The booth's directory is then
// moved, and the next start there finishes the deletion: every vote stays with its topic.
TEST(DeletionKillTest, KilledAtTheSecondRenameAndMovedTheNextStartFinishesTheDeletion) {
  const std::string strace = ProgramOnPath("strace");
  if (strace.empty()) GTEST_SKIP() << "strace is not installed";
  Deletion deletion;
  ASSERT_TRUE(DeleteToTheEnd(voting_data::RandomVotingData(40, 10, 2000, 12), &deletion));
  test_support::ScratchDirectory home;
  Write(home, "booth", deletion.before);
  {
    const std::string renames = "?rename,?renameat,?renameat2";
    DoorTerminal editor;
    const auto started =
        StartEditor(editor, home.File("booth"), strace,
                    {"-o", "/dev/null", "-e", "trace=" + renames, "-e",
                     "inject=" + renames + ":signal=SIGKILL:when=2", SuiteProgram("plovaedit")});
    if (!started && editor.Output().find("strace: ") != std::string::npos) {
      GTEST_SKIP() << "strace cannot trace here:\n" << editor.Output();
    }
    ASSERT_TRUE(started);
    editor.Type("D");
    ASSERT_EQ(editor.WaitForExit(kTimeout), std::optional<int>(128 + SIGKILL)) << editor.Screen();
  }
  ASSERT_EQ(home.Read("booth/PLOVA1.DAT"), deletion.after.topics);
  ASSERT_EQ(home.Read("booth/PLOVA2.DAT"), deletion.before.votes);
  ASSERT_EQ(home.Read("booth/PLOVA.TMP"), deletion.after.votes);
  ASSERT_TRUE(home.Exists("booth/" + std::string(kJournal)));

  fs::rename(home.File("booth"), home.File("restored"));
  ASSERT_TRUE(StartAndQuit(home.File("restored")));
  EXPECT_EQ(Read(home, "restored"), deletion.after);
  EXPECT_EQ(test_support::EntriesOf(home.File("restored")), kDataFilesOnly);
}

}  // namespace
}  // namespace e2e
