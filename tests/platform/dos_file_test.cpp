/*
 * Drives DOS-style file access against real files and checks that names match in any case and that
 * failures come back as DOS error numbers. Tests that need files work in a ScratchDirectory of
 * their own, then compare its entries and contents with what the calls should have left. The errno
 * table at the end covers the translation by itself, without touching a file.
 */
#include "platform/dos_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/dos_error.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

using test_support::ScratchDirectory;
using ::testing::ElementsAre;

// Reads from the current position, not from the start, so callers that have moved it must seek
// first. An error ends the loop just as the end of the file does; only the bytes read so far tell
// them apart. Eight bytes arrive as 7, then 1, then a read of 0 that stops it.
std::string ReadAll(DosFile& file) {
  std::string bytes;
  char buffer[7];  // small, so that reads come in several pieces
  size_t got = 0;
  while (file.Read(buffer, sizeof buffer, &got) == kNoError && got > 0) bytes.append(buffer, got);
  return bytes;
}

TEST(DosFileTest, ExistingFileIsFoundUnderAnyCase) {
  ScratchDirectory dir;
  dir.Write("Data.TXT", "stored");
  for (const std::string name : {"Data.TXT", "data.txt", "DATA.TXT", "dAtA.tXt"}) {
    // The resolved path carries the spelling stored on disk, whichever spelling was asked for.
    EXPECT_EQ(ResolveDosPath(dir.File(name)), dir.File("Data.TXT")) << name;
    EXPECT_TRUE(PathExists(dir.File(name))) << name;
    DosFile file;
    ASSERT_EQ(file.Open(dir.File(name), DosFile::Access::kRead), kNoError) << name;
    EXPECT_EQ(ReadAll(file), "stored");
  }
  // Backslashes separate directories as slashes do.
  std::filesystem::create_directory(dir.File("sub"));
  dir.Write("sub/Inner.Dat", "x");
  // Separator and case both differ from what is stored, so one lookup has to translate the two
  // together.
  std::string with_backslash = dir.File("sub\\INNER.DAT");
  EXPECT_EQ(ResolveDosPath(with_backslash), dir.File("sub/Inner.Dat"));
}

TEST(DosFileTest, CreateUsesAnExistingFileAndGivesNewOnesTheProgramsSpelling) {
  ScratchDirectory dir;
  dir.Write("Apps.Txt", "old contents");
  DosFile file;
  // Create finds Apps.Txt under the other spelling and empties it: twelve old bytes give way to
  // the three of "new". A second file named APPS.TXT would show up in the entries below.
  ASSERT_EQ(file.Create(dir.File("APPS.TXT")), kNoError);
  ASSERT_EQ(file.Write("new", 3), kNoError);
  ASSERT_EQ(file.Create(dir.File("NewFile.DAT")), kNoError);  // closes the first
  file.Close();
  EXPECT_THAT(dir.Entries(), ElementsAre("Apps.Txt", "NewFile.DAT"));
  EXPECT_EQ(dir.Read("Apps.Txt"), "new");
  // A path that matches nothing comes back as it was given.
  EXPECT_EQ(ResolveDosPath(dir.File("missing.txt")), dir.File("missing.txt"));
}

TEST(DosFileTest, PathExistsForFilesAndDirectories) {
  ScratchDirectory dir;
  dir.Write("file.txt", "");
  std::filesystem::create_directory(dir.File("Folder"));
  EXPECT_TRUE(PathExists(dir.File("file.txt")));
  EXPECT_TRUE(PathExists(dir.File("folder")));
  EXPECT_FALSE(PathExists(dir.File("other.txt")));
  // A directory that does not exist on the way gives a plain false, the same as a name that does
  // not exist.
  EXPECT_FALSE(PathExists(dir.File("nowhere/file.txt")));
}

struct ErrorCase {
  std::string what;
  // The lambdas for Open and Create capture the test's single DosFile by reference; those for
  // EraseFile and RenameFile need only the directory.
  std::function<int(const ScratchDirectory&)> call;
  int expected;
};

TEST(DosFileTest, FailuresGiveDosErrorNumbers) {
  ScratchDirectory dir;
  dir.Write("file.txt", "x");
  std::filesystem::create_directory(dir.File("folder"));
  DosFile file;
  const ErrorCase cases[] = {
      {"open a missing file",
       [&](const ScratchDirectory& d) {
         return file.Open(d.File("missing.txt"), DosFile::Access::kRead);
       },
       kFileNotFound},
      {"open in a missing directory",
       [&](const ScratchDirectory& d) {
         return file.Open(d.File("nowhere/file.txt"), DosFile::Access::kRead);
       },
       kPathNotFound},
      {"open through a file",
       [&](const ScratchDirectory& d) {
         // A plain file in the place of a directory makes the path wrong, not the name at its end.
         return file.Open(d.File("file.txt/inner"), DosFile::Access::kRead);
       },
       kPathNotFound},
      {"open a directory for reading",
       [&](const ScratchDirectory& d) {
         // POSIX open accepts a directory for reading, so the refusal does not come from that call
         // as it does when writing is asked for.
         return file.Open(d.File("folder"), DosFile::Access::kRead);
       },
       kAccessDenied},
      {"open a directory for writing",
       [&](const ScratchDirectory& d) {
         return file.Open(d.File("folder"), DosFile::Access::kReadWrite);
       },
       kAccessDenied},
      {"create in a missing directory",
       [&](const ScratchDirectory& d) { return file.Create(d.File("nowhere/new.txt")); },
       kPathNotFound},
      {"create over a directory",
       [&](const ScratchDirectory& d) { return file.Create(d.File("folder")); }, kAccessDenied},
      {"erase a missing file",
       [](const ScratchDirectory& d) { return EraseFile(d.File("missing.txt")); }, kFileNotFound},
      {"erase in a missing directory",
       [](const ScratchDirectory& d) { return EraseFile(d.File("nowhere/file.txt")); },
       kPathNotFound},
      {"erase a directory", [](const ScratchDirectory& d) { return EraseFile(d.File("folder")); },
       kAccessDenied},
      {"rename a missing file",
       [](const ScratchDirectory& d) {
         return RenameFile(d.File("missing.txt"), d.File("new.txt"));
       },
       kFileNotFound},
      {"rename into a missing directory",
       [](const ScratchDirectory& d) {
         return RenameFile(d.File("file.txt"), d.File("nowhere/new.txt"));
       },
       kPathNotFound},
  };
  for (const ErrorCase& c : cases) {
    // The cases run in order in one directory, so each relies on the earlier ones having changed
    // nothing. The entries compared after the loop confirm it.
    EXPECT_EQ(c.call(dir), c.expected) << c.what;
    // A failed Open or Create has to leave the object closed, ready for the next case.
    EXPECT_FALSE(file.IsOpen()) << c.what;
  }
  EXPECT_THAT(dir.Entries(), ElementsAre("file.txt", "folder"));
}

TEST(DosFileTest, EraseAndRenameUnderAnyCase) {
  ScratchDirectory dir;
  dir.Write("Topic.DAT", "t");
  dir.Write("Old.Log", "l");
  // The source is found in any case, while the new name is stored exactly as spelled.
  EXPECT_EQ(RenameFile(dir.File("TOPIC.DAT"), dir.File("Topic.Tmp")), kNoError);
  EXPECT_EQ(EraseFile(dir.File("old.log")), kNoError);
  EXPECT_THAT(dir.Entries(), ElementsAre("Topic.Tmp"));
}

TEST(DosFileTest, ReadWriteSeekSizeAndTruncate) {
  ScratchDirectory dir;
  DosFile file;
  ASSERT_EQ(file.Create(dir.File("data.bin")), kNoError);
  ASSERT_EQ(file.Write("0123456789", 10), kNoError);
  uint64_t size = 0;
  EXPECT_EQ(file.Size(&size), kNoError);
  EXPECT_EQ(size, 10u);
  ASSERT_EQ(file.Seek(4), kNoError);
  // Writing at offset 4 replaces bytes in place: "0123456789" becomes "0123ab6789", and cutting it
  // to 8 bytes leaves "0123ab67".
  ASSERT_EQ(file.Write("ab", 2), kNoError);
  ASSERT_EQ(file.Truncate(8), kNoError);
  // The write left the position at 6, so without this seek the first bytes would not be read back.
  ASSERT_EQ(file.Seek(0), kNoError);
  EXPECT_EQ(ReadAll(file), "0123ab67");
  ASSERT_EQ(file.SeekToEnd(), kNoError);
  ASSERT_EQ(file.Write("!", 1), kNoError);
  file.Close();
  EXPECT_EQ(dir.Read("data.bin"), "0123ab67!");
}

TEST(DosFileTest, FullDiskIsError101) {
  DosFile file;
  // Linux lets this device be opened for writing but fails each write with ENOSPC, which gives a
  // full disk without filling one.
  ASSERT_EQ(file.Open("/dev/full", DosFile::Access::kReadWrite), kNoError);
  EXPECT_EQ(file.Write("x", 1), kDiskFull);
}

TEST(DosFileTest, ClosedFileIsNotOpen) {
  DosFile file;
  char byte;
  // Starts at 1 so that the check below proves Read sets the count to 0 even when it fails.
  size_t got = 1;
  uint64_t size = 1;
  EXPECT_EQ(file.Read(&byte, 1, &got), kFileNotOpen);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(file.Write("x", 1), kFileNotOpen);
  EXPECT_EQ(file.Seek(0), kFileNotOpen);
  EXPECT_EQ(file.Size(&size), kFileNotOpen);
  EXPECT_EQ(file.Truncate(0), kFileNotOpen);
  EXPECT_EQ(file.TryLock(), kFileNotOpen);
}

TEST(DosFileTest, MovedFileKeepsItsHandle) {
  ScratchDirectory dir;
  dir.Write("a.txt", "abc");
  DosFile first;
  ASSERT_EQ(first.Open(dir.File("a.txt"), DosFile::Access::kRead), kNoError);
  // The handle passes through two objects before it is read, and each source must report itself
  // closed afterwards. A handle left in a source would be closed twice.
  DosFile second(std::move(first));
  EXPECT_FALSE(first.IsOpen());
  DosFile third;
  third = std::move(second);
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(ReadAll(third), "abc");
}

TEST(DosFileTest, LockIsExclusiveBetweenOpenFiles) {
  ScratchDirectory dir;
  dir.Write("shared.txt", "");
  DosFile holder, other;
  ASSERT_EQ(holder.Open(dir.File("shared.txt"), DosFile::Access::kReadWrite), kNoError);
  // Another spelling still reaches the same file, so the two objects compete for one lock.
  ASSERT_EQ(other.Open(dir.File("SHARED.TXT"), DosFile::Access::kReadWrite), kNoError);
  ASSERT_EQ(holder.LockWait(), kNoError);
  // The lock belongs to the open file, not to the process; otherwise the second object in this
  // process would get it too. A lock held elsewhere reads as write protected, the number
  // EWOULDBLOCK maps to in the table below.
  EXPECT_EQ(other.TryLock(), kWriteProtected);
  holder.Unlock();
  EXPECT_EQ(other.TryLock(), kNoError);
  other.Close();  // closing lets go of the lock
  EXPECT_EQ(holder.TryLock(), kNoError);
}

struct ErrnoCase {
  int errno_value;
  int dos_number;
};

// Several errno values share one DOS number, so the mapping cannot be turned back. EINVAL and
// ECONNRESET, which have no closer match here, read as a general failure like EIO.
TEST(DosErrorTest, ErrnoValuesMapToDosNumbers) {
  const ErrnoCase cases[] = {
      {ENOENT, kFileNotFound},
      {ENOTDIR, kPathNotFound},
      {ENAMETOOLONG, kPathNotFound},
      {ELOOP, kPathNotFound},
      {EMFILE, kTooManyOpenFiles},
      {ENFILE, kTooManyOpenFiles},
      {EACCES, kAccessDenied},
      {EPERM, kAccessDenied},
      {EISDIR, kAccessDenied},
      {EEXIST, kAccessDenied},
      {ETXTBSY, kAccessDenied},
      {EBADF, kInvalidHandle},
      {ENOSPC, kDiskFull},
      {EDQUOT, kDiskFull},
      {EFBIG, kDiskFull},
      {EROFS, kWriteProtected},
      {EWOULDBLOCK, kWriteProtected},
      {ENXIO, kDriveNotReady},
      {ENODEV, kDriveNotReady},
      {ENOMEDIUM, kDriveNotReady},
      {EIO, kGeneralFailure},
      {EINVAL, kGeneralFailure},
      {ECONNRESET, kGeneralFailure},
  };
  for (const ErrnoCase& c : cases) {
    // The errno value is added to the message because a failed comparison prints just the two DOS
    // numbers.
    EXPECT_EQ(DosErrorFromErrno(c.errno_value), c.dos_number) << "errno " << c.errno_value;
  }
}

}  // namespace
}  // namespace platform
