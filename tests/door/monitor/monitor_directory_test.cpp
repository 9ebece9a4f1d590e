#include "door/monitor/monitor_directory.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "tests/support/scratch_directory.h"

namespace door::monitor {
namespace {

// An environment variable set (or unset, for nullopt) for one test, put back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* before = ::getenv(name)) before_ = before;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (before_) {
      ::setenv(name_, before_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// What keeps a watcher from `directory`; empty when it may watch there.
std::string WatchFault(const std::string& directory) {
  const std::variant<WatchedDirectory, std::string> watched = DirectoryToWatch(directory);
  const std::string* fault = std::get_if<std::string>(&watched);
  return fault ? *fault : "";
}

TEST(MonitorDirectoryTest, TheVariablesChooseTheDirectory) {
  struct Case {
    std::optional<std::string> monitor_dir, runtime_dir;
    std::string expected;
  };
  const std::string fallback = "/tmp/door-" + std::to_string(::geteuid());
  const Case cases[] = {
      {"/srv/mon", "/run/user/7", "/srv/mon"}, {std::nullopt, "/run/user/7", "/run/user/7/door"},
      {"", "/run/user/7", "/run/user/7/door"},  // empty counts as unset
      {std::nullopt, std::nullopt, fallback},  {std::nullopt, "", fallback},
  };
  for (const Case& c : cases) {
    ScopedVariable monitor("DOOR_MONITOR_DIR", c.monitor_dir);
    ScopedVariable runtime("XDG_RUNTIME_DIR", c.runtime_dir);
    EXPECT_EQ(MonitorDirectory("door"), c.expected);
  }
}

TEST(MonitorDirectoryTest, NodeSocketsAreNamedByTheirNumber) {
  EXPECT_EQ(NodeSocketPath("/d", 12), "/d/node12.sock");
  struct Case {
    const char* name;
    std::optional<int> node;
  };
  const Case cases[] = {
      {"node1.sock", 1},
      {"node255.sock", 255},
      {"node256.sock", std::nullopt},
      {"node0.sock", std::nullopt},
      {"node01.sock", std::nullopt},
      {"node.sock", std::nullopt},
      {"node1.socket", std::nullopt},
      {"node-1.sock", std::nullopt},
      {"x1.sock", std::nullopt},
      {"nodesock", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NodeOfSocketName(c.name), c.node) << c.name;
}

TEST(MonitorDirectoryTest, OnlyAPrivateDirectoryOfTheUserIsUsed) {
  test_support::ScratchDirectory scratch;
  const std::string missing = scratch.File("missing");
  // A door makes a missing one for its user alone, whatever the umask.
  const mode_t umask_before = ::umask(0);
  EXPECT_EQ(DirectoryFault(missing), std::nullopt);
  ::umask(umask_before);
  struct stat made;
  ASSERT_EQ(::stat(missing.c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 07777, 0700u);
  EXPECT_EQ(WatchFault(scratch.File("gone")), scratch.File("gone") + " does not exist")
      << "a watcher makes none";

  struct Case {
    const char* name;
    mode_t mode;
    std::string fault;
  };
  const Case cases[] = {
      {"traversable", 0711, ""},
      {"readable by all", 0755, ""},
      {"writable by all", 0777, "other users may write to "},
      {"writable by the group", 0770, "other users may write to "},
  };
  for (const Case& c : cases) {
    const std::string path = scratch.File(c.name);
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    const std::string fault = c.fault.empty() ? "" : c.fault + path;
    EXPECT_EQ(DirectoryFault(path).value_or(""), fault) << c.name;
    EXPECT_EQ(WatchFault(path), fault) << c.name;
  }
  scratch.Write("file", "");
  EXPECT_EQ(DirectoryFault(scratch.File("file")), scratch.File("file") + " is not a directory");
  std::filesystem::create_directory_symlink(missing, scratch.File("link"));
  for (const std::string& fault :
       {DirectoryFault(scratch.File("link")).value_or(""), WatchFault(scratch.File("link"))}) {
    EXPECT_EQ(fault, scratch.File("link") + " is not a directory")
        << "a symbolic link could be swapped for another directory";
  }
}

TEST(MonitorDirectoryTest, ADirectoryOfAnotherUserIsRefusedButRootMayWatchInIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a directory to another user";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  test_support::ScratchDirectory scratch;
  const std::string path = scratch.File("theirs");
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  EXPECT_EQ(DirectoryFault(path), path + " belongs to another user");
  const std::variant<WatchedDirectory, std::string> watched = DirectoryToWatch(path);
  ASSERT_TRUE(std::holds_alternative<WatchedDirectory>(watched));
  EXPECT_EQ(std::get<WatchedDirectory>(watched).owner, nobody->pw_uid);
  EXPECT_FALSE(DoorAcceptsWatcher(nobody->pw_uid));
  EXPECT_TRUE(DoorAcceptsWatcher(0));
}

// Whose node sockets, and programs behind them, a watcher trusts: its own user's; root also the
// monitor directory owner's, and nobody else's.
TEST(MonitorDirectoryTest, AWatcherTrustsItsOwnUserAndRootAlsoTheDirectorysOwner) {
  struct Case {
    uint32_t user, watcher, directory_owner;
    bool trusted;
  };
  const Case cases[] = {
      {1000, 1000, 1000, true}, {0, 1000, 1000, false}, {65534, 1000, 1000, false},
      {0, 0, 1000, true},       {1000, 0, 1000, true},  {65534, 0, 1000, false},
      {0, 0, 0, true},          {1000, 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WatcherTrustsUser(c.user, c.watcher, WatchedDirectory{"/d", c.directory_owner}),
              c.trusted)
        << c.user << " seen by " << c.watcher << " in a directory of " << c.directory_owner;
  }
}

}  // namespace
}  // namespace door::monitor
