// plovaedit killed (SIGKILL) at random moments of a topic deletion of a 100,000-vote data set,
// each kill followed by one start and Q: both data files must then be exactly as before the
// deletion or exactly as after it, and in step (never the new topic file with the old vote file,
// or the reverse). The figure is printed at the end.
//
// Half the kills fall anywhere from the key to the next topic screen. On a disk that syncs fast
// the renames take a few hundredths of that, so the other half fall while the deletion's journal
// exists (from its creation, seen through inotify, to its erasure in the uncut deletion), where
// the files are replaced.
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

DataFiles Read(const test_support::ScratchDirectory& directory) {
  return {directory.Read("PLOVA1.DAT"), directory.Read("PLOVA2.DAT")};
}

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

// Starts the editor in `directory` and waits for its first topic screen.
::testing::AssertionResult StartEditor(DoorTerminal& editor,
                                       const test_support::ScratchDirectory& directory) {
  if (!editor.Start(SuiteProgram("plovaedit"), directory.Path())) {
    return ::testing::AssertionFailure() << editor.Error();
  }
  if (!editor.WaitForScreen(kPrompt, kTimeout)) {
    return ::testing::AssertionFailure() << "no topic screen:\n" << editor.Screen();
  }
  return ::testing::AssertionSuccess();
}

TEST(DeletionKillTest, EveryKillLeavesBothFilesAsBeforeOrAsAfterInStep) {
  const int runs = Setting("PLOVA_KILL_RUNS", 20);
  const int vote_count = Setting("PLOVA_KILL_VOTES", 100000);
  const voting_data::VotingData data = voting_data::RandomVotingData(40, 10, vote_count, 11);

  // The deletion of the first topic run to its end: the files after it, how long it takes from
  // the key to the next topic screen, and how long its journal lives.
  test_support::ScratchDirectory reference;
  ASSERT_TRUE(voting_data::WriteVotingData(data, reference.Path()));
  const DataFiles before = Read(reference);
  SteadyClock::duration deletion_time, journal_time;
  {
    DoorTerminal editor;
    ASSERT_TRUE(StartEditor(editor, reference));
    DirectoryWatch watch(reference.Path());
    const auto key_time = SteadyClock::now();
    editor.Type("D");
    const auto created = watch.WaitFor(kJournal, IN_CREATE);
    const auto erased = watch.WaitFor(kJournal, IN_DELETE);
    ASSERT_TRUE(created && erased) << "the journal was not seen";
    journal_time = *erased - *created;
    ASSERT_TRUE(editor.WaitForScreen("Topic (1 of 39)", kTimeout)) << editor.Screen();
    deletion_time = SteadyClock::now() - key_time;
    editor.Type("q");
    ASSERT_EQ(editor.WaitForExit(kTimeout), std::optional<int>(0));
  }
  const DataFiles after = Read(reference);
  ASSERT_NE(after, before);

  std::random_device seed;
  std::mt19937 random(seed());
  auto moment = [&random](SteadyClock::duration within) {
    return SteadyClock::duration(
        std::uniform_int_distribution<SteadyClock::rep>(0, within.count())(random));
  };
  int as_before = 0, as_after = 0, journal_left = 0;
  for (int run = 1; run <= runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    test_support::ScratchDirectory directory;
    directory.Write("PLOVA1.DAT", before.topics);
    directory.Write("PLOVA2.DAT", before.votes);
    {
      DoorTerminal editor;
      ASSERT_TRUE(StartEditor(editor, directory));
      DirectoryWatch watch(directory.Path());
      editor.Type("D");
      if (run % 2 == 1) {
        std::this_thread::sleep_for(moment(deletion_time));
      } else {
        ASSERT_TRUE(watch.WaitFor(kJournal, IN_CREATE)) << "the journal was not seen";
        std::this_thread::sleep_for(moment(journal_time));
      }
      editor.Signal(SIGKILL);
      ASSERT_TRUE(editor.WaitForExit(kTimeout).has_value());
    }
    journal_left += directory.Exists(kJournal);
    {
      DoorTerminal editor;
      ASSERT_TRUE(StartEditor(editor, directory));
      editor.Type("q");
      ASSERT_EQ(editor.WaitForExit(kTimeout), std::optional<int>(0)) << editor.Screen();
    }
    const DataFiles left = Read(directory);
    as_before += left == before;
    as_after += left == after;
    EXPECT_TRUE(left == before || left == after)
        << "out of step: the topic file is " << Which(left.topics, before.topics, after.topics)
        << ", the vote file " << Which(left.votes, before.votes, after.votes);
    EXPECT_FALSE(directory.Exists(kJournal));
  }
  std::printf(
      "kill -9 during a deletion of %d votes: %d of %d runs in step (%d as before, %d as after; "
      "%d left a journal for the next start); the deletion takes %lld ms, its journal lives "
      "%lld us\n",
      vote_count, as_before + as_after, runs, as_before, as_after, journal_left,
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deletion_time).count()),
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::microseconds>(journal_time).count()));
}

}  // namespace
}  // namespace e2e
