/*
 * Checks appending to a text file that several writers share. AppendShared finds the file under
 * any case of its name, cuts it at the first Ctrl-Z in its last 128 bytes, writes the header if
 * nothing is left, and then adds the text. Further tests cover names that cannot be opened,
 * directories that cannot be listed, the mode of new and old files, and many threads appending at
 * once.
 */
#include "platform/files/shared_append.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/dos_error.h"
#include "tests/support/child_result.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class SharedAppendTest : public ::testing::Test {
 protected:
  test_support::ScratchDirectory dir_;
};

TEST_F(SharedAppendTest, HeaderOnlyForAFileThatIsEmptyAfterTheCut) {
  struct Case {
    const char* what;
    std::optional<std::string> before;  // nothing: no file
    std::string after;
  };
  // 132 bytes in all, so the last 128 start at index 4 and the Ctrl-Z at index 1 lies before them.
  const std::string far_ctrl_z = "x\x1A" + std::string(130, 'y');
  // A literal is split after \x1A where a hex digit follows, since the escape would otherwise take
  // in that digit too.
  const Case cases[] = {
      {"missing file", std::nullopt, "H\r\nline\r\n"},
      {"empty file", "", "H\r\nline\r\n"},
      {"text", "old\r\n", "old\r\nline\r\n"},
      {"Ctrl-Z at the end is cut", "old\r\n\x1A", "old\r\nline\r\n"},
      {"the first Ctrl-Z of the last 128 bytes",
       "ab\x1A"
       "cd\x1A",
       "abline\r\n"},
      {"only a Ctrl-Z", "\x1A", "H\r\nline\r\n"},
      {"Ctrl-Z before the last 128 bytes stays", far_ctrl_z, far_ctrl_z + "line\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous row left, so that a row without contents really starts with no
    // file.
    fs::remove(dir_.File("LOG.TXT"));
    if (c.before) dir_.Write("LOG.TXT", *c.before);
    EXPECT_EQ(AppendShared(dir_.File("LOG.TXT"), "H\r\n", "line\r\n"), kNoError);
    EXPECT_EQ(dir_.Read("LOG.TXT"), c.after);
  }
}

TEST_F(SharedAppendTest, ContinuesAtTheEndOrAtACtrlZInTheLast128Bytes) {
  // The pads sit on both sides of the limit: with 127 bytes after it a Ctrl-Z is the 128th byte
  // from the end and is still found, with 128 it is the 129th and stays as text.
  const std::string pad127(127, '.');
  const std::string pad128(128, '.');
  struct Case {
    std::string what;
    std::string before;
    std::string after;  // once "new" is appended
  };
  const Case cases[] = {
      {"plain end", "old\r\n", "old\r\nnew"},
      {"Ctrl-Z at the end", "old\x1A", "oldnew"},
      {"first Ctrl-Z of several", "old\x1A\x1Ax\x1A", "oldnew"},
      {"Ctrl-Z the 128th byte from the end", "old\x1A" + pad127, "oldnew"},
      {"Ctrl-Z the 129th byte from the end", "old\x1A" + pad128, "old\x1A" + pad128 + "new"},
      {"Ctrl-Z only before the window", "\x1A" + pad128 + "x\x1A", "\x1A" + pad128 + "xnew"},
  };
  for (const Case& c : cases) {
    dir_.Write("Log.Txt", c.before);
    ASSERT_EQ(AppendShared(dir_.File("LOG.TXT"), "", "new"), kNoError) << c.what;
    EXPECT_EQ(dir_.Read("Log.Txt"), c.after) << c.what;
    EXPECT_FALSE(fs::exists(dir_.File("LOG.TXT"))) << c.what << ": a second file was made";
  }
}

TEST_F(SharedAppendTest, AppendsToTheFileUnderAnyCaseOfItsName) {
  dir_.Write("app.log", "old\r\n");
  // The file found as app.log has contents, so the header is not written.
  EXPECT_EQ(AppendShared(dir_.File("APP.LOG"), "H\r\n", "new\r\n"), kNoError);
  EXPECT_EQ(dir_.Read("app.log"), "old\r\nnew\r\n");
  EXPECT_FALSE(fs::exists(dir_.File("APP.LOG")));
}

// In a directory its user may search and write but not list (run as "nobody" when the tests run
// as the superuser), APPS.TXT cannot be told apart from Apps.Txt: the append is refused, before
// and when tried, instead of starting a second file beside the applications already filed.
TEST_F(SharedAppendTest, ADirectoryThatCannotBeListedTakesNoFileBesideOneUnderAnotherCase) {
  // Write and search without read: a file can be opened by its exact name, but the names cannot be
  // listed.
  fs::permissions(dir_.Path(), fs::perms(0333));
  dir_.Write("Apps.Txt", "filed\r\n");
  const std::string name = dir_.File("APPS.TXT");
  // Gives 1 for the expected refusal and 0 for none or another, so that the child process can hand
  // the answer back as a number.
  const auto refused = [&name] {
    const std::optional<std::string> refusal = AppendRefusal(name);
    return refusal && refusal->starts_with("cannot list its directory: ") ? 1 : 0;
  };
  EXPECT_EQ(test_support::ResultInChild(test_support::AsUnprivilegedUser, refused), 1);
  // The append runs in a child so that the test process keeps its own user.
  EXPECT_EQ(test_support::ResultInChild(test_support::AsUnprivilegedUser,
                                        [&name] { return AppendShared(name, "", "new\r\n"); }),
            kAccessDenied);
  // Reading the entries below needs the right to list the directory again.
  fs::permissions(dir_.Path(), fs::perms(0700));
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"Apps.Txt"});
  EXPECT_EQ(dir_.Read("Apps.Txt"), "filed\r\n");
}

TEST_F(SharedAppendTest, ADirectoryOfThatNameIsAccessDenied) {
  fs::create_directory(dir_.File("APPS.TXT"));
  EXPECT_EQ(AppendShared(dir_.File("APPS.TXT"), "", "record\r\n"), kAccessDenied);
}

// On a dangling link an open finds no file, while an exclusive create finds the name taken. Going
// back and forth between the two would never end, so an error has to come back.
TEST_F(SharedAppendTest, ANameThatCannotBeOpenedFailsInsteadOfTryingForEver) {
  struct Case {
    const char* what;
    const char* target;  // of the symbolic link LOG.TXT
    int result;
  };
  const Case cases[] = {
      {"a link to a file that was moved", "gone.txt", kFileNotFound},
      {"a link into a directory that is not there", "unmounted/disk/log.txt", kFileNotFound},
      {"a link to itself", "LOG.TXT", kPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the link of the previous row, not what it points to.
    fs::remove(dir_.File("LOG.TXT"));
    fs::create_symlink(c.target, dir_.File("LOG.TXT"));
    EXPECT_EQ(AppendShared(dir_.File("LOG.TXT"), "H\r\n", "line\r\n"), c.result);
    // Nothing was made through the link or beside it.
    EXPECT_TRUE(fs::is_symlink(dir_.File("LOG.TXT")));
    // One entry, the link itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1);
  }
}

TEST_F(SharedAppendTest, ANewFileIsForItsOwnerAndGroupAnOldOneKeepsItsMode) {
  const mode_t old_umask = ::umask(0);  // so that the mode asked for is the mode given
  EXPECT_EQ(AppendShared(dir_.File("NEW.LOG"), "", "x\r\n"), kNoError);
  dir_.Write("OLD.LOG", "");
  fs::permissions(dir_.File("OLD.LOG"), fs::perms(0664));
  EXPECT_EQ(AppendShared(dir_.File("OLD.LOG"), "", "x\r\n"), kNoError);
  ::umask(old_umask);
  // The umask belongs to the whole process and is already restored here. It has no effect on files
  // that exist.
  EXPECT_EQ(fs::status(dir_.File("NEW.LOG")).permissions(), fs::perms(0640));
  EXPECT_EQ(fs::status(dir_.File("OLD.LOG")).permissions(), fs::perms(0664));
}

TEST_F(SharedAppendTest, WritersAtOnceLeaveOneHeaderAndWholeTexts) {
  constexpr int kWriters = 8;
  constexpr int kTexts = 40;
  const std::string name = dir_.File("SHARED.LOG");
  // Texts large enough that an unlocked write would be split and overlapped.
  auto text_of = [](int writer, int n) {
    // The letter names the writer and the number its turn: writer 2 at turn 7 gives 300 times "c",
    // then " 7" and the line end.
    return std::string(300, static_cast<char>('a' + writer)) + " " + std::to_string(n) + "\r\n";
  };
  std::vector<std::thread> writers;
  // Sized before the threads start, so no element moves, and each thread touches only its own.
  std::vector<int> results(kWriters, kNoError);
  for (int w = 0; w < kWriters; ++w) {
    // The writer's number is captured by value because the loop goes on changing it. The rest may
    // be captured by reference, as the threads are joined before it goes out of scope.
    writers.emplace_back([&, w] {
      for (int n = 0; n < kTexts && results[w] == kNoError; ++n) {
        results[w] = AppendShared(name, "HEADER\r\n", text_of(w, n));
      }
    });
  }
  for (std::thread& t : writers) t.join();
  for (int result : results) EXPECT_EQ(result, kNoError);

  std::string content = dir_.Read("SHARED.LOG");
  // Searching backwards from position 0 can match only at the very start.
  ASSERT_EQ(content.rfind("HEADER\r\n", 0), 0u);
  // Drops the header: six letters and the line end.
  content.erase(0, 8);
  std::vector<int> next(kWriters, 0);
  size_t at = 0;
  int lines = 0;
  while (at < content.size()) {
    size_t end = content.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    std::string line = content.substr(at, end + 2 - at);
    int w = line[0] - 'a';
    // The range is checked before the number is used as an index. A second header would fail here,
    // since "H" lies below "a".
    ASSERT_GE(w, 0);
    ASSERT_LT(w, kWriters);
    // Each writer's texts are whole and in its own order.
    EXPECT_EQ(line, text_of(w, next[w]));
    ++next[w];
    ++lines;
    at = end + 2;
  }
  // 8 writers with 40 texts each make 320 lines, so a lost text shows even at the end of a
  // writer's run.
  EXPECT_EQ(lines, kWriters * kTexts);
}

}  // namespace
}  // namespace platform
