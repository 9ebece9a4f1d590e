/*
 * Checks the bytes LogEvent leaves in APP.LOG, to fix when a header is written and how an event's
 * line is put together.
 */
#include "appdoor/activity_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/appdoor/door_fixture.h"

namespace appdoor {
namespace {

using ActivityLogTest = DoorFixture;

TEST_F(ActivityLogTest, TheFirstEventChoosesTheHeaderAndLaterOnesAddALineEach) {
  const std::string title =
      "tarsel application - version 2.0 by Fennick Marr\r\n"
      "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n";
  struct Case {
    LogHeader first;
    std::string header;
  };
  const Case cases[] = {
      {LogHeader::kWithEmptyLine, title + "\r\n"},
      {LogHeader::kWithoutEmptyLine, title},
  };
  for (const Case& c : cases) {
    // The second case would otherwise add to the first one's log and get no header of its own.
    std::filesystem::remove("APP.LOG");
    LogEvent(" first", c.first);
    // A later event never adds a header, whichever form it would have asked for.
    LogEvent(" second", LogHeader::kWithEmptyLine);
    LogEvent(" third", LogHeader::kWithoutEmptyLine);
    EXPECT_EQ(Get("APP.LOG"), c.header + "jane doe first\r\njane doe second\r\njane doe third\r\n");
  }
}

TEST_F(ActivityLogTest, TheEventTextFollowsTheNameWithoutASeparator) {
  LogEvent("!x y");
  // Steps over the two line ends that close the header, leaving the event's line; this relies on
  // the default header ending in an empty line.
  EXPECT_EQ(Get("APP.LOG").substr(Get("APP.LOG").rfind("\r\n\r\n") + 4), "jane doe!x y\r\n");
}

}  // namespace
}  // namespace appdoor
