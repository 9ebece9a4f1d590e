/*
 * Tests ListenAt, ConnectTo and LookAtSocketFile on real socket files, each test in a scratch
 * directory of its own. A test first puts something at a path, such as a live listener, a dead
 * socket, a plain file or a link, then checks both the outcome and what is left on disk. ListenAt
 * gives either a listener or a reason, with held set when a live program has the path.
 */
#include "platform/lines/unix_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/system/descriptor_io.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

using test_support::ScratchDirectory;
using Outcome = ConnectResult::Outcome;

// A socket file whose program has gone: bound, listened on and closed without removing it.
void LeaveDeadSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Closing the descriptor does not unlink the name, so a later connect finds the file but is
  // refused.
  ASSERT_EQ(::listen(fd, 1), 0);
  ::close(fd);
}

TEST(UnixSocketTest, ConnectionsBothWaysWithTheUserAtTheOtherEnd) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("a.sock");
  ListenResult listening = ListenAt(path);
  ASSERT_TRUE(listening.listener) << listening.reason;
  struct stat status;
  ASSERT_EQ(::lstat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "whatever the umask";

  // Accept has to come back at once with a closed socket when the queue is empty; a blocking
  // accept would hang the test here.
  EXPECT_FALSE(listening.listener->Accept().IsOpen()) << "nobody waits";
  ConnectResult connected = ConnectTo(path);
  ASSERT_EQ(connected.outcome, Outcome::kConnected) << connected.reason;
  // ConnectTo has succeeded before this Accept: the kernel completes a connection as soon as it is
  // queued, so one thread can play both ends.
  UnixSocket accepted = listening.listener->Accept();
  ASSERT_TRUE(accepted.IsOpen());
  EXPECT_EQ(accepted.PeerUserId(), ::geteuid());
  EXPECT_EQ(connected.socket.PeerUserId(), ::geteuid());

  ASSERT_EQ(WriteWaiting(connected.socket.Descriptor(), "ping"), 4u);
  std::string bytes;
  EXPECT_EQ(ReadWaiting(accepted.Descriptor(), bytes), ReadOutcome::kData);
  EXPECT_EQ(bytes, "ping");
  // The first read took all four bytes and the peer is still open, so the second finds neither
  // data nor an end.
  bytes.clear();
  EXPECT_EQ(ReadWaiting(accepted.Descriptor(), bytes), ReadOutcome::kNothing) << "reads never wait";

  listening.listener->Close();
  EXPECT_NE(::lstat(path.c_str(), &status), 0) << "the socket file goes with its listener";
  EXPECT_EQ(ConnectTo(path).outcome, Outcome::kNobody);
}

TEST(UnixSocketTest, ADeadSocketIsReplacedAndALiveOneKept) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("node.sock");
  LeaveDeadSocket(path);
  EXPECT_EQ(ConnectTo(path).outcome, Outcome::kNobody);
  ListenResult replacing = ListenAt(path);
  ASSERT_TRUE(replacing.listener) << replacing.reason;
  EXPECT_EQ(ConnectTo(path).outcome, Outcome::kConnected);

  // The path now has a live listener, so a second ListenAt must fail with held set and leave the
  // file in place, which the last connection proves.
  ListenResult second = ListenAt(path);
  EXPECT_FALSE(second.listener);
  EXPECT_TRUE(second.held);
  EXPECT_EQ(ConnectTo(path).outcome, Outcome::kConnected) << "the live one still listens";
}

TEST(UnixSocketTest, WhatIsNoSocketIsNeverTouched) {
  ScratchDirectory scratch;
  scratch.Write("file", "keep me");
  ListenResult listening = ListenAt(scratch.File("file"));
  EXPECT_FALSE(listening.listener);
  EXPECT_FALSE(listening.held);
  EXPECT_EQ(listening.reason, "something other than a socket is there");
  EXPECT_EQ(scratch.Read("file"), "keep me");

  // Two hundred characters exceed sun_path, which holds 108 bytes on Linux, so both calls must
  // refuse the name rather than cut it short.
  const std::string too_long = scratch.File(std::string(200, 'x'));
  EXPECT_EQ(ListenAt(too_long).reason, "the path is too long for a socket");
  EXPECT_EQ(ConnectTo(too_long).outcome, Outcome::kFailed);
}

TEST(UnixSocketTest, AListenerLeavesASocketPutInItsPlaceAlone) {
  ScratchDirectory scratch;
  const std::string path = scratch.File("node.sock");
  ListenResult first = ListenAt(path);
  ASSERT_TRUE(first.listener);
  // Someone removes the file and another program listens under the name.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ListenResult second = ListenAt(path);
  ASSERT_TRUE(second.listener);
  // The path now names the second listener's file. Closing the first must tell its own file from a
  // newcomer's, or the second could no longer be reached.
  first.listener->Close();
  EXPECT_EQ(ConnectTo(path).outcome, Outcome::kConnected);
}

// What is at a socket's name, the name itself looked at: a link is a link, wherever it points.
TEST(UnixSocketTest, WhatIsAtASocketsPath) {
  ScratchDirectory scratch;
  ListenResult listening = ListenAt(scratch.File("a.sock"));
  ASSERT_TRUE(listening.listener);
  LeaveDeadSocket(scratch.File("dead.sock"));
  scratch.Write("file.sock", "");
  ASSERT_EQ(::symlink(scratch.File("a.sock").c_str(), scratch.File("link.sock").c_str()), 0);
  using Kind = SocketFileFacts::Kind;
  struct Case {
    const char* name;
    Kind kind;
  };
  const Case cases[] = {
      {"a.sock", Kind::kSocket},        {"dead.sock", Kind::kSocket},
      {"file.sock", Kind::kOther},      {"link.sock", Kind::kSymbolicLink},
      {"missing.sock", Kind::kMissing}, {"", Kind::kOther},
  };
  for (const Case& c : cases) {
    const SocketFileFacts facts = LookAtSocketFile(scratch.File(c.name));
    EXPECT_EQ(facts.kind, c.kind) << c.name;
    EXPECT_EQ(facts.error, "") << c.name;
    if (c.kind != Kind::kMissing) {
      EXPECT_EQ(facts.owner, ::geteuid()) << c.name;
    }
  }
  // Here a parent in the path is a regular file, so the lookup fails with ENOTDIR, not ENOENT:
  // that is kOther with the system's error text, not kMissing.
  const SocketFileFacts beyond_a_file = LookAtSocketFile(scratch.File("file.sock/a.sock"));
  EXPECT_EQ(beyond_a_file.kind, Kind::kOther);
  EXPECT_EQ(beyond_a_file.error, "Not a directory");
}

}  // namespace
}  // namespace platform
