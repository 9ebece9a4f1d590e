// Shared appends that meet a full disk half way. A limit on the size of the files the process may
// write stands in for the disk: a write that would take a file past it writes what fits and then
// fails (EFBIG, read as disk full), just as a write does on a disk that fills up during it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <optional>
#include <string>

#include "platform/files/dos_error.h"
#include "platform/files/shared_append.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

using test_support::ScratchDirectory;

// Files of the process cannot grow past `bytes` while the object lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    // The signal would end the process; ignored, the write fails with EFBIG instead.
    previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previous_handler_);
  }

  bool IsSet() const { return set_; }

 private:
  rlimit previous_{};
  sighandler_t previous_handler_ = SIG_DFL;
  bool set_ = false;
};

const std::string kRecord = "first line of a record\r\nsecond line\r\nthird line\r\n";

TEST(AppendFaultTest, AnAppendThatStopsHalfWayLeavesNoPartOfItsText) {
  struct Case {
    const char* what;
    std::optional<std::string> before;  // nothing: no file
    size_t room;                        // bytes the disk takes behind the old end of the text
    std::string after;
  };
  const std::string records = kRecord + kRecord;
  const Case cases[] = {
      {"half a record fits", records, kRecord.size() / 2, records},
      {"all but the last byte fits", records, kRecord.size() - 1, records},
      {"nothing fits", records, 0, records},
      // The Ctrl-Z that ended the text stays cut: the text reads the same without it.
      {"behind a Ctrl-Z that was cut", records + "\x1A", 10, records},
      // Of a new file the header alone fits: the file stays, empty, and gets its header from the
      // next append.
      {"a new file", std::nullopt, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory directory;
    if (c.before) directory.Write("APPS.TXT", *c.before);
    size_t text_end = c.before ? records.size() : 0;
    // Nothing but the append runs under the limit: a test's own output may go to a file too.
    std::optional<int> result;
    {
      FileSizeLimit limit(text_end + c.room);
      if (limit.IsSet()) result = AppendShared(directory.File("APPS.TXT"), "HEAD\r\n", kRecord);
    }
    ASSERT_TRUE(result.has_value()) << "no file size limit could be set";
    EXPECT_EQ(*result, kDiskFull);
    EXPECT_EQ(directory.Read("APPS.TXT"), c.after);
    // Once there is room again the next append goes where the failed one began.
    EXPECT_EQ(AppendShared(directory.File("APPS.TXT"), "HEAD\r\n", kRecord), kNoError);
    EXPECT_EQ(directory.Read("APPS.TXT"), (c.after.empty() ? "HEAD\r\n" : c.after) + kRecord);
  }
}

}  // namespace
}  // namespace platform
