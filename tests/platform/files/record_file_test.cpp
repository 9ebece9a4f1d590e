/*
 * Checks a file of records of one fixed size, here five bytes, that are read and written by
 * position. The tests compare what RecordFile reports with the plain bytes on disk, and close the
 * file before reading those bytes directly.
 */
#include "platform/files/record_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/files/dos_error.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

using test_support::ScratchDirectory;
using Record = std::array<char, 5>;

// The array type admits only literals of exactly five characters; their closing zero is not
// copied.
Record MakeRecord(const char (&text)[6]) {
  Record record;
  std::copy_n(text, 5, record.begin());
  return record;
}

std::string Text(const Record& record) {
  return std::string(record.begin(), record.end());
}

TEST(RecordFileTest, RecordsLieAtPositionTimesSize) {
  ScratchDirectory dir;
  RecordFile file(5);
  ASSERT_EQ(file.Create(dir.File("data.dat")), kNoError);
  EXPECT_EQ(file.Write(0, MakeRecord("aaaaa").data()), kNoError);
  EXPECT_EQ(file.Write(1, MakeRecord("bbbbb").data()), kNoError);
  EXPECT_EQ(file.Write(2, MakeRecord("ccccc").data()), kNoError);
  // Record 1 starts at byte 5 and is overwritten in place, so the count stays at 3 and its
  // neighbours are unchanged.
  EXPECT_EQ(file.Write(1, MakeRecord("BBBBB").data()), kNoError);
  uint32_t count = 0;
  EXPECT_EQ(file.Count(&count), kNoError);
  EXPECT_EQ(count, 3u);
  Record record{};
  EXPECT_EQ(file.Read(1, record.data()), kNoError);
  EXPECT_EQ(Text(record), "BBBBB");
  EXPECT_EQ(file.Read(0, record.data()), kNoError);
  EXPECT_EQ(Text(record), "aaaaa");
  file.Close();
  EXPECT_EQ(dir.Read("data.dat"), "aaaaaBBBBBccccc");
}

// Twelve bytes hold two whole records and two bytes over. Record 2 starts at byte 10 but is
// incomplete, and record 7 would start at byte 35, so both reads fail alike.
TEST(RecordFileTest, PartRecordIsNotCountedAndReadsPastTheEnd) {
  ScratchDirectory dir;
  dir.Write("Data.Dat", "aaaaabbbbbcc");
  RecordFile file(5);
  ASSERT_EQ(file.Open(dir.File("DATA.DAT")), kNoError);
  uint32_t count = 0;
  EXPECT_EQ(file.Count(&count), kNoError);
  EXPECT_EQ(count, 2u);
  Record record{};
  EXPECT_EQ(file.Read(1, record.data()), kNoError);
  EXPECT_EQ(Text(record), "bbbbb");
  EXPECT_EQ(file.Read(2, record.data()), kReadPastEnd);
  EXPECT_EQ(file.Read(7, record.data()), kReadPastEnd);
}

TEST(RecordFileTest, TruncateKeepsTheFirstRecords) {
  ScratchDirectory dir;
  dir.Write("data.dat", "aaaaabbbbbccccc");
  RecordFile file(5);
  ASSERT_EQ(file.Open(dir.File("data.dat")), kNoError);
  EXPECT_EQ(file.Truncate(1), kNoError);
  uint32_t count = 0;
  EXPECT_EQ(file.Count(&count), kNoError);
  EXPECT_EQ(count, 1u);
  file.Close();
  EXPECT_EQ(dir.Read("data.dat"), "aaaaa");
}

TEST(RecordFileTest, OpenNeedsTheFileAndCreateEmptiesIt) {
  ScratchDirectory dir;
  RecordFile file(5);
  EXPECT_EQ(file.Open(dir.File("missing.dat")), kFileNotFound);
  // A failed Open leaves the object closed and fit for the Create below.
  EXPECT_FALSE(file.IsOpen());
  dir.Write("data.dat", "aaaaa");
  ASSERT_EQ(file.Create(dir.File("DATA.dat")), kNoError);
  // Starts at 1 so that a Count that stored nothing would be noticed.
  uint32_t count = 1;
  EXPECT_EQ(file.Count(&count), kNoError);
  EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace platform
