/*
 * Checks that listing a directory gives the names in it with an empty error text, and that a
 * failed listing gives an error text and no names.
 */
#include "platform/files/private_directory.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

// Every name is listed, whatever it is: the caller looks at each one itself.
TEST(PrivateDirectoryTest, TheEntriesOfADirectory) {
  test_support::ScratchDirectory scratch;
  scratch.Write("file", "");
  ASSERT_EQ(::symlink("/nowhere", scratch.File("link").c_str()), 0);
  DirectoryEntries entries = EntriesOf(scratch.Path());
  // A directory gives its names in no fixed order.
  std::sort(entries.names.begin(), entries.names.end());
  EXPECT_EQ(entries.names, (std::vector<std::string>{"file", "link"}));
  EXPECT_EQ(entries.error, "");

  // One name does not exist and the other is not a directory.
  for (const char* unreadable : {"missing", "file"}) {
    entries = EntriesOf(scratch.File(unreadable));
    EXPECT_TRUE(entries.names.empty()) << unreadable;
    EXPECT_NE(entries.error, "") << unreadable;
  }
}

}  // namespace
}  // namespace platform
