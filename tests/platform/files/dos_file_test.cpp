/*
 * Checks DOS-style file access on a real file system: lookup in any case, reading and writing,
 * locks, and the DOS number each failure turns into. The first tests run in the test process
 * itself. Those that need another user, no free descriptors or a read-only disk prepare their
 * files here and run each case through ResultInChild, which takes a step that sets up the child
 * and a call whose number it brings back. Since the restriction stays in the child, the parent can
 * afterwards check that nothing on disk changed.
 */
#include "platform/files/dos_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/dos_error.h"
#include "tests/support/child_result.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

using test_support::AsUnprivilegedUser;
using test_support::kNotEntered;
using test_support::ResultInChild;
using test_support::ScratchDirectory;
using ::testing::ElementsAre;

// Collects what lies between the current position and the end of the file. A failed read stops the
// loop without a sign, so a test notices it only by comparing the text. "stored" fits one piece of
// 6 bytes; "0123ab67" takes pieces of 7 and 1.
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
    // Whatever case is asked for, the answer is the name as the directory stores it.
    EXPECT_EQ(ResolveDosPath(dir.File(name)), dir.File("Data.TXT")) << name;
    EXPECT_TRUE(PathExists(dir.File(name))) << name;
    DosFile file;
    ASSERT_EQ(file.Open(dir.File(name), DosFile::Access::kRead), kNoError) << name;
    EXPECT_EQ(ReadAll(file), "stored");
  }
  // Backslashes separate directories as slashes do.
  std::filesystem::create_directory(dir.File("sub"));
  dir.Write("sub/Inner.Dat", "x");
  std::string with_backslash = dir.File("sub\\INNER.DAT");
  // The directory separator and the case of the last name are both put right in the result.
  EXPECT_EQ(ResolveDosPath(with_backslash), dir.File("sub/Inner.Dat"));
}

TEST(DosFileTest, CreateUsesAnExistingFileAndGivesNewOnesTheProgramsSpelling) {
  ScratchDirectory dir;
  dir.Write("Apps.Txt", "old contents");
  DosFile file;
  // The name matches Apps.Txt, so that file is emptied and keeps its spelling. Had Create taken
  // the name literally, the directory would hold three entries at the end.
  ASSERT_EQ(file.Create(dir.File("APPS.TXT")), kNoError);
  ASSERT_EQ(file.Write("new", 3), kNoError);
  ASSERT_EQ(file.Create(dir.File("NewFile.DAT")), kNoError);  // closes the first
  file.Close();
  EXPECT_THAT(dir.Entries(), ElementsAre("Apps.Txt", "NewFile.DAT"));
  EXPECT_EQ(dir.Read("Apps.Txt"), "new");
  // With nothing to match, the path is returned unchanged.
  EXPECT_EQ(ResolveDosPath(dir.File("missing.txt")), dir.File("missing.txt"));
}

TEST(DosFileTest, PathExistsForFilesAndDirectories) {
  ScratchDirectory dir;
  dir.Write("file.txt", "");
  std::filesystem::create_directory(dir.File("Folder"));
  EXPECT_TRUE(PathExists(dir.File("file.txt")));
  EXPECT_TRUE(PathExists(dir.File("folder")));
  EXPECT_FALSE(PathExists(dir.File("other.txt")));
  // The lookup fails one level earlier here than for other.txt, and the answer is still just
  // false.
  EXPECT_FALSE(PathExists(dir.File("nowhere/file.txt")));
}

// One row of a table of calls, shared by the tests below. The number is usually a DOS error, but
// some rows put 1 or 0 for a yes or no, or a plain errno value, in its place.
struct ErrorCase {
  std::string what;
  std::function<int(const ScratchDirectory&)> call;
  int expected;
};

TEST(DosFileTest, FailuresGiveDosErrorNumbers) {
  ScratchDirectory dir;
  dir.Write("file.txt", "x");
  std::filesystem::create_directory(dir.File("folder"));
  // The target is relative to the link's own directory, so the link names itself and following it
  // ends in ELOOP.
  std::filesystem::create_symlink("loop", dir.File("loop"));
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
         return file.Open(d.File("file.txt/inner"), DosFile::Access::kRead);
       },
       kPathNotFound},
      {"open a name longer than a directory entry",
       [&](const ScratchDirectory& d) {
         // Linux file systems commonly allow 255 bytes in a name; 300 gives ENAMETOOLONG, which
         // counts as a bad path rather than as a file not found.
         return file.Open(d.File(std::string(300, 'n')), DosFile::Access::kRead);
       },
       kPathNotFound},
      {"open through a link to itself",
       [&](const ScratchDirectory& d) { return file.Open(d.File("loop"), DosFile::Access::kRead); },
       kPathNotFound},
      {"open a directory for reading",
       [&](const ScratchDirectory& d) {
         // Opening a directory for reading succeeds in POSIX, unlike opening it for writing, so
         // this refusal needs more than the errno of the open call.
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
    EXPECT_EQ(c.call(dir), c.expected) << c.what;
    // The cases share one DosFile, and a failure must not leave it holding a handle.
    EXPECT_FALSE(file.IsOpen()) << c.what;
  }
  // No case may have created, erased or renamed anything. The link to itself is still listed
  // although it cannot be opened.
  EXPECT_THAT(dir.Entries(), ElementsAre("file.txt", "folder", "loop"));
}

TEST(DosFileTest, EraseAndRenameUnderAnyCase) {
  ScratchDirectory dir;
  dir.Write("Topic.DAT", "t");
  dir.Write("Old.Log", "l");
  // Only the old name is looked up in any case; the new one is stored with the spelling given.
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
  // Two bytes at offset 4 turn "0123456789" into "0123ab6789". Truncate then drops the last two,
  // and the seek to 0 is needed because reading starts at the current position.
  ASSERT_EQ(file.Seek(4), kNoError);
  ASSERT_EQ(file.Write("ab", 2), kNoError);
  ASSERT_EQ(file.Truncate(8), kNoError);
  ASSERT_EQ(file.Seek(0), kNoError);
  EXPECT_EQ(ReadAll(file), "0123ab67");
  // Offset 8 is the end after the cut, so the next write makes the file one byte longer.
  ASSERT_EQ(file.Seek(8), kNoError);
  ASSERT_EQ(file.Write("!", 1), kNoError);
  file.Close();
  EXPECT_EQ(dir.Read("data.bin"), "0123ab67!");
}

TEST(DosFileTest, FullDiskIsError101) {
  DosFile file;
  // Each write to this Linux device fails with ENOSPC, so the error appears on the first byte.
  ASSERT_EQ(file.Open("/dev/full", DosFile::Access::kReadWrite), kNoError);
  EXPECT_EQ(file.Write("x", 1), kDiskFull);
}

TEST(DosFileTest, ClosedFileIsNotOpen) {
  DosFile file;
  char byte;
  // Not zero at first, so that the check after the failed Read shows the count was cleared.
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
  // Ownership moves on twice, by construction and then by assignment. The sources must end up
  // closed, since a handle owned by two objects would be closed twice.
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
  // A separate open of the same file, reached by another spelling. The lock has to keep these two
  // apart although they live in one process, which locks owned by the process would not do.
  ASSERT_EQ(other.Open(dir.File("SHARED.TXT"), DosFile::Access::kReadWrite), kNoError);
  ASSERT_EQ(holder.LockWait(), kNoError);
  EXPECT_EQ(other.TryLock(), kWriteProtected);
  holder.Close();  // closing lets go of the lock
  EXPECT_EQ(other.TryLock(), kNoError);
  // The lock held by the other object does not hinder opening; only asking for the lock fails. The
  // roles are now reversed, and closing the other one frees it again.
  ASSERT_EQ(holder.Open(dir.File("shared.txt"), DosFile::Access::kReadWrite), kNoError);
  EXPECT_EQ(holder.TryLock(), kWriteProtected);
  other.Close();
  EXPECT_EQ(holder.TryLock(), kNoError);
}

// ---------------------------------------------------------------------------------------------
// Faults that need a process of their own: another user, fewer descriptors, a mount namespace.

TEST(DosFileTest, WhatPermissionsForbidIsAccessDenied) {
  namespace fs = std::filesystem;
  ScratchDirectory dir;
  // Only the permissions of the files themselves stand in the unprivileged user's way.
  fs::permissions(dir.Path(), fs::perms(0755));
  dir.Write("read-only.txt", "x");
  fs::permissions(dir.File("read-only.txt"), fs::perms(0444));
  fs::create_directory(dir.File("closed"));
  dir.Write("closed/inside.txt", "x");
  // Mode 0555 allows listing and searching but no new, erased or renamed entries. It is set after
  // inside.txt is written, because the file could not be added later by an ordinary user.
  fs::permissions(dir.File("closed"), fs::perms(0555));
  // A vector, as one more case joins it when the tests run as the superuser.
  std::vector<ErrorCase> cases = {
      {"open a read-only file for writing",
       [](const ScratchDirectory& d) {
         // The temporary object closes at the end of the statement, so no handle outlives the
         // case.
         return DosFile().Open(d.File("read-only.txt"), DosFile::Access::kReadWrite);
       },
       kAccessDenied},
      {"create over a read-only file",
       [](const ScratchDirectory& d) { return DosFile().Create(d.File("read-only.txt")); },
       kAccessDenied},
      {"create in a read-only directory",
       [](const ScratchDirectory& d) { return DosFile().Create(d.File("closed/new.txt")); },
       kAccessDenied},
      {"erase from a read-only directory",
       [](const ScratchDirectory& d) { return EraseFile(d.File("closed/inside.txt")); },
       kAccessDenied},
      {"rename out of a read-only directory",
       [](const ScratchDirectory& d) {
         return RenameFile(d.File("closed/inside.txt"), d.File("moved.txt"));
       },
       kAccessDenied},
  };
  // Only the superuser can leave a file that belongs to someone other than the child's user. Run
  // by an ordinary user, the child would own the file and could erase it.
  if (::geteuid() == 0) {
    // A directory everybody may write to, in which each may erase only their own files (EPERM).
    fs::create_directory(dir.File("shared"));
    dir.Write("shared/theirs.txt", "x");
    // The leading 1 is the sticky bit: anyone may add files, but only the owner of a file or of
    // the directory may remove it.
    fs::permissions(dir.File("shared"), fs::perms(01777));
    cases.push_back(
        {"erase another user's file from a sticky directory",
         [](const ScratchDirectory& d) { return EraseFile(d.File("shared/theirs.txt")); },
         kAccessDenied});
  }
  for (const ErrorCase& c : cases) {
    // If the child cannot become the unprivileged user, the result is not the expected number and
    // the case fails instead of passing unseen.
    EXPECT_EQ(ResultInChild(AsUnprivilegedUser, [&] { return c.call(dir); }), c.expected) << c.what;
  }
  // The refused Create must not have emptied the file before it failed.
  EXPECT_EQ(dir.Read("read-only.txt"), "x");
  EXPECT_THAT(test_support::EntriesOf(dir.File("closed")), ElementsAre("inside.txt"));
  fs::permissions(dir.File("closed"), fs::perms(0755));  // so that it can be removed
}

// A directory its user may search and write but not list (mode 0333: its owner, or "nobody" when
// the tests run as the superuser): only a name spelled as it is stored can be found there. Any
// other spelling might stand for a file under another case, so nothing is opened, made, erased or
// renamed by it; "not found" would make a second file beside the one not seen.
TEST(DosFileTest, ADirectoryThatCannotBeListedGivesItsFilesByTheirExactNamesOnly) {
  namespace fs = std::filesystem;
  ScratchDirectory dir;
  fs::permissions(dir.Path(), fs::perms(0755));
  fs::create_directory(dir.File("drop"));
  dir.Write("drop/Exact.TXT", "exact");
  dir.Write("drop/Mixed.Txt", "mixed");
  // Set last, since the two files have to be in place before the directory is closed to listing.
  fs::permissions(dir.File("drop"), fs::perms(0333));
  const auto open = [](const std::string& name) {
    return DosFile().Open(name, DosFile::Access::kRead);
  };
  const ErrorCase cases[] = {
      {"open by the exact name",
       [&](const ScratchDirectory& d) { return open(d.File("drop/Exact.TXT")); }, kNoError},
      {"exists by the exact name",
       [](const ScratchDirectory& d) { return PathExists(d.File("drop/Exact.TXT")) ? 1 : 0; }, 1},
      {"open under another case",
       [&](const ScratchDirectory& d) { return open(d.File("drop/MIXED.TXT")); }, kAccessDenied},
      {"the lookup's reason",
       [](const ScratchDirectory& d) {
         // This row asks for the errno kept by the lookup, so it expects EACCES itself and not the
         // DOS number the other rows see.
         return LookUpDosPath(d.File("drop/mixed.txt")).system_error;
       },
       EACCES},
      {"exists under another case",
       [](const ScratchDirectory& d) { return PathExists(d.File("drop/MIXED.TXT")) ? 1 : 0; }, 0},
      {"create under another case",
       [](const ScratchDirectory& d) { return DosFile().Create(d.File("drop/MIXED.TXT")); },
       kAccessDenied},
      {"create a name that may be there under another case",
       [](const ScratchDirectory& d) { return DosFile().Create(d.File("drop/new.txt")); },
       kAccessDenied},
      {"erase under another case",
       [](const ScratchDirectory& d) { return EraseFile(d.File("drop/MIXED.TXT")); },
       kAccessDenied},
      {"rename to another case of a file",
       [](const ScratchDirectory& d) {
         // The source is spelled exactly and can be found, so it is the target that stops the
         // rename: it might stand for Mixed.Txt, which must not be replaced or doubled.
         return RenameFile(d.File("drop/Exact.TXT"), d.File("drop/MIXED.TXT"));
       },
       kAccessDenied},
  };
  for (const ErrorCase& c : cases) {
    EXPECT_EQ(ResultInChild(AsUnprivilegedUser, [&] { return c.call(dir); }), c.expected) << c.what;
  }
  // The parent must be able to list the directory again, both for the comparison below and for its
  // removal.
  fs::permissions(dir.File("drop"), fs::perms(0755));
  // Exactly the two original names: neither new.txt nor a MIXED.TXT was made.
  EXPECT_THAT(test_support::EntriesOf(dir.File("drop")), ElementsAre("Exact.TXT", "Mixed.Txt"));
  EXPECT_EQ(dir.Read("drop/Mixed.Txt"), "mixed");
}

TEST(DosFileTest, TooManyOpenFilesIsError4) {
  ScratchDirectory dir;
  dir.Write("file.txt", "x");
  // Runs in the child, where a limit of 0 leaves open descriptors alone but refuses new ones.
  // Looking up the name may need a descriptor as well as opening the file, and whichever fails
  // first has to give this error, not "file not found".
  const auto no_descriptor_more = [] {
    const rlimit none{0, 0};
    return ::setrlimit(RLIMIT_NOFILE, &none) == 0;
  };
  const ErrorCase cases[] = {
      {"open a file",
       [](const ScratchDirectory& d) {
         return DosFile().Open(d.File("file.txt"), DosFile::Access::kRead);
       },
       kTooManyOpenFiles},
      {"create a file",
       [](const ScratchDirectory& d) { return DosFile().Create(d.File("new.txt")); },
       kTooManyOpenFiles},
  };
  for (const ErrorCase& c : cases) {
    // Lowering a limit needs no special rights, so unlike the mount below this has no skip.
    EXPECT_EQ(ResultInChild(no_descriptor_more, [&] { return c.call(dir); }), c.expected) << c.what;
  }
}

TEST(DosFileTest, AReadOnlyMediumIsWriteProtected) {
  ScratchDirectory dir;
  std::filesystem::create_directory(dir.File("medium"));
  // In a mount namespace of the child's own: a small disk with one file, mounted again read-only.
  const std::string medium = dir.File("medium");
  // Each step needs the one before it, and a false from any of them means the child never reached
  // the state to be tested.
  const auto read_only_medium = [&medium] {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    // Nothing mounted in the child reaches the test's own namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    // The small disk covers the empty directory made by the parent, which sees no files in it
    // before or after.
    if (::mount("tmpfs", medium.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
    // The file has to be made while the disk still accepts writes. The temporary closes it at
    // once; a file still open for writing would make the remount below fail as busy.
    if (DosFile().Create(medium + "/file.txt") != kNoError) return false;
    // A remount changes the flags of the disk already there and keeps its contents, so file.txt is
    // found by the cases that open or erase it.
    return ::mount("tmpfs", medium.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  };
  const ErrorCase cases[] = {
      {"open a file for writing",
       [](const ScratchDirectory& d) {
         return DosFile().Open(d.File("medium/file.txt"), DosFile::Access::kReadWrite);
       },
       kWriteProtected},
      {"create a file",
       [](const ScratchDirectory& d) { return DosFile().Create(d.File("medium/new.txt")); },
       kWriteProtected},
      {"erase a file",
       [](const ScratchDirectory& d) { return EraseFile(d.File("medium/file.txt")); },
       kWriteProtected},
  };
  for (const ErrorCase& c : cases) {
    // Each case gets a new child, and so a new disk, which means no case sees the effects of
    // another.
    const std::optional<int> result = ResultInChild(read_only_medium, [&] { return c.call(dir); });
    // The setup failed, which is expected without the right to mount. That says nothing about
    // DosFile, so the whole test is skipped rather than failed.
    if (result == kNotEntered) {
      GTEST_SKIP() << "no disk of its own can be mounted here (the superuser can)";
    }
    EXPECT_EQ(result, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace platform
