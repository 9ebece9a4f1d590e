/*
 * Tests the fake clock, the scoped replacement of the current clock, the system clock and key
 * input from a descriptor. The fake-clock tests check exact times, because a wait only moves a
 * counter; the system-clock tests check bounds, since real waits may run over. The pipe fixture
 * opens both ends before each of its tests and afterwards closes what is still open.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/console/fd_key_input.h"
#include "platform/system/clock.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_key_input.h"

namespace platform {
namespace {

using test_support::FakeClock;
using test_support::ScopedClock;
using test_support::ScriptedKeyInput;

TEST(FakeClockTest, WaitsJumpToTheDeadlineOrTheNextScheduledInput) {
  FakeClock clock;
  ScopedClock use_clock(clock);
  ScriptedKeyInput keys;
  InputSource* sources[] = {&keys};

  clock.WaitForInput(sources, 5 * 60 * 1000);  // an idle time-out passes at once
  EXPECT_EQ(clock.MonotonicMs(), 5u * 60 * 1000);

  keys.AddAt(400'000, "x");
  clock.WaitForInput(sources, kNoDeadline);
  EXPECT_EQ(clock.MonotonicMs(), 400'000u);
  clock.WaitForInput(sources, kNoDeadline);  // input waiting: no time passes
  EXPECT_EQ(clock.MonotonicMs(), 400'000u);
  // The waits that moved to 300,000 and 400,000 count; the one that found x already waiting
  // returned before the count.
  EXPECT_EQ(clock.Sleeps(), 2);

  // A deadline already passed does not put the clock back.
  clock.WaitForInput({}, 10);
  EXPECT_EQ(clock.MonotonicMs(), 400'000u);
}

TEST(FakeClockTest, AWaitThatCouldNeverEndThrows) {
  FakeClock clock;
  ScopedClock use_clock(clock);
  ScriptedKeyInput keys;
  InputSource* sources[] = {&keys};
  EXPECT_THROW(clock.WaitForInput(sources, kNoDeadline), std::logic_error);
}

TEST(ScopedClockTest, InstallsAndPutsBack) {
  Clock* before = &CurrentClock();
  {
    FakeClock clock;
    // Declared after clock and so destroyed before it: the current clock never points at a dead
    // FakeClock.
    ScopedClock use_clock(clock);
    EXPECT_EQ(&CurrentClock(), &clock);
  }
  EXPECT_EQ(&CurrentClock(), before);
  EXPECT_EQ(before, &SystemClock());
}

class PipeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe(ends_), 0); }
  void TearDown() override {
    for (int fd : ends_) {
      if (fd >= 0) ::close(fd);
    }
  }
  void CloseWriteEnd() {
    ::close(ends_[1]);
    // TearDown skips negative entries, so the descriptor is not closed twice; by then its number
    // could belong to another file.
    ends_[1] = -1;
  }
  int ends_[2] = {-1, -1};
};

TEST_F(PipeTest, SystemClockWaitEndsOnInputOrDeadline) {
  Clock& clock = SystemClock();
  FdKeyInput input(ends_[0]);
  InputSource* sources[] = {&input};

  uint64_t start = clock.MonotonicMs();
  clock.WaitForInput(sources, start + 20);
  EXPECT_GE(clock.MonotonicMs(), start + 20);

  // The byte is in the pipe before the wait starts, so a wait that ignored input would last the
  // full minute and fail.
  ASSERT_EQ(::write(ends_[1], "k", 1), 1);
  start = clock.MonotonicMs();
  clock.WaitForInput(sources, start + 60'000);
  EXPECT_LT(clock.MonotonicMs(), start + 60'000);  // woken by the byte, not the deadline
}

TEST_F(PipeTest, SystemClockDelayWaitsAtLeastItsTime) {
  Clock& clock = SystemClock();
  uint64_t start = clock.MonotonicMs();
  clock.Delay(15);
  EXPECT_GE(clock.MonotonicMs(), start + 15);
}

TEST_F(PipeTest, FdKeyInputReadsWithoutBlockingAndSeesTheEnd) {
  FdKeyInput input(ends_[0]);
  std::string bytes;
  EXPECT_TRUE(input.ReadAvailable(bytes));  // nothing there: no block, not the end
  EXPECT_EQ(bytes, "");
  ASSERT_EQ(::write(ends_[1], "ab", 2), 2);
  EXPECT_TRUE(input.ReadAvailable(bytes));
  EXPECT_EQ(bytes, "ab");
  EXPECT_EQ(input.PollDescriptor(), ends_[0]);
  // With the only write end closed, a read gives end of file and no longer "nothing yet"; the
  // repeated ReadAvailable checks that the end is lasting.
  CloseWriteEnd();
  EXPECT_FALSE(input.ReadAvailable(bytes));
  EXPECT_EQ(input.PollDescriptor(), -1);  // an ended input is never polled: it would spin
  EXPECT_FALSE(input.ReadAvailable(bytes));
}

TEST(FdKeyInputTest, NoDescriptorHasEndedFromTheStart) {
  FdKeyInput input(-1);
  std::string bytes;
  EXPECT_FALSE(input.ReadAvailable(bytes));
  EXPECT_EQ(input.PollDescriptor(), -1);
}

}  // namespace
}  // namespace platform
