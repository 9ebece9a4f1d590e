/*
 * Feeds the sysop's Alt keys to a waiting door and checks what they do to the session, the line
 * and the wait. The keys are scripted first, and GetKey then meets them during its wait. Alt-C's
 * chat hands control back to that wait, while Alt-H drops the line and leaves the exit to the
 * carrier check.
 */
#include "door/sysop_hot_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/door_session.h"
#include "door/key_wait.h"
#include "tests/door/scripted_door_session.h"

namespace door_test {
namespace {

using namespace std::string_literals;
using door::GetKey;
using door::Session;

using SysopHotKeysTest = ScriptedDoorSession;

TEST_F(SysopHotKeysTest, AltCOpensTheChatAndTheWaitGoesOnAfterIt) {
  StartSession(Line::kRemote, true);
  // An Alt key arrives as a 0 and its scan code; the s suffix keeps that 0, where a plain literal
  // would end.
  SysopTypes("\0\x2E"s + "hi" + "\0\x2E"s + "A");
  EXPECT_EQ(GetKey(), 'A');
  EXPECT_FALSE(Session.InChat);
  EXPECT_FALSE(Session.ChatEndRequest);
  EXPECT_NE(Sent().find("hi"), std::string::npos);
}

TEST_F(SysopHotKeysTest, AltHDropsTheLineAndTheCarrierWatchEndsTheDoor) {
  StartSession(Line::kRemote, true);
  SysopTypes("\0\x23"s);
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);
  EXPECT_TRUE(port.dtr_dropped);
  EXPECT_EQ(clock.Delays(), std::vector<uint32_t>{1000});
  EXPECT_TRUE(Session.HungUp);
  EXPECT_TRUE(RowsShow("User Hung up!  Returning to BBS!"));
  EXPECT_EQ(Sent(), "");
}

TEST_F(SysopHotKeysTest, AltHInALocalSessionOnlyWaits) {
  StartSession(Line::kLocal, true);
  SysopTypes("\0\x23"s);
  SysopTypesAt(3000, "k");
  EXPECT_EQ(GetKey(), 'k');
  // The one-second delay takes place without a line too, before the key at 3000 is read.
  EXPECT_EQ(clock.Delays(), std::vector<uint32_t>{1000});
  EXPECT_TRUE(port.calls.empty());
}

TEST_F(SysopHotKeysTest, AltHActsAtOnceWhileTheCallerFloodsTheLine) {
  StartSession(Line::kRemote, true);
  const std::string flood(100000, 'x');
  CallerTypes(flood);
  SysopTypes("\0\x23"s);
  std::string keys;
  // The loop has no end of its own; only the door's exit leaves it.
  EXPECT_EQ(ExitCodeOf([&] {
              for (;;) keys += GetKey();
            }),
            0);
  EXPECT_TRUE(port.dtr_dropped);
  EXPECT_TRUE(Session.HungUp);
  EXPECT_TRUE(ShowsHangUp());
  // Only what came before the sysop's key was taken; the rest of the flood stays unread.
  EXPECT_EQ(keys, "");
  EXPECT_EQ(port.BytesLeft(), flood.size());
}

}  // namespace
}  // namespace door_test
