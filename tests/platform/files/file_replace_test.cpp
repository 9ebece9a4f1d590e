/*
 * Exercises the steps of putting a finished file in the place of an old one: finding the file or
 * directory a name really leads to, telling what sort of entry holds the name, giving the new file
 * the old one's owner and mode, and renaming it over the old name. Erasing files left unfinished
 * is covered as well. The tests use real files and symbolic links in scratch directories, and
 * judge a call by its error number and by the path or directory contents that result.
 */
#include "platform/files/file_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/dos_error.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

using test_support::ScratchDirectory;
namespace fs = std::filesystem;

// realpath allocates its answer when given no buffer, so the text is copied before the buffer is
// freed. A path that cannot be resolved gives an empty string, and freeing null does nothing.
std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  std::string result = real != nullptr ? real : "";
  std::free(real);
  return result;
}

struct LinkCase {
  const char* what;
  // A target is taken relative to the directory that holds the link: data/inner pointing to
  // votes.dat means data/votes.dat.
  std::vector<std::pair<std::string, std::string>> links;  // name -> where it points
  std::string name;                                        // what is resolved
  std::string resolved;  // relative to the scratch directory; empty: an error
  // Rows that expect success leave this out.
  int error = kNoError;
};

TEST(FileReplaceTest, ANameStandsForTheFileItsLinksEndAt) {
  const LinkCase cases[] = {
      {"a plain file", {}, "PLOVA1.DAT", "PLOVA1.DAT"},
      {"a plain file under another case", {}, "plova1.dat", "PLOVA1.DAT"},
      {"a name not there yet", {}, "NEW.TXT", "NEW.TXT"},
      {"a relative link", {{"LINK", "data/votes.dat"}}, "LINK", "data/votes.dat"},
      {"a link relative to its own directory",
       {{"data/inner", "votes.dat"}, {"LINK", "data/inner"}},
       "LINK",
       "data/votes.dat"},
      {"a link through a linked directory",
       {{"store", "data"}, {"LINK", "store/votes.dat"}},
       "LINK",
       "data/votes.dat"},
      {"a link to a file not there yet", {{"LINK", "data/later.txt"}}, "LINK", "data/later.txt"},
      {"a link into a missing directory", {{"LINK", "nowhere/x"}}, "LINK", "", kPathNotFound},
      {"a loop", {{"A", "B"}, {"B", "A"}}, "A", "", kPathNotFound},
  };
  // The rows reuse names such as LINK, so a new directory is made for each.
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory directory;
    fs::create_directory(directory.File("data"));
    directory.Write("PLOVA1.DAT", "topics");
    directory.Write("data/votes.dat", "votes");
    // The target comes first and need not exist yet, which is how the loop can be built: A is made
    // to point to B before B is there.
    for (const auto& [name, target] : c.links) fs::create_symlink(target, directory.File(name));
    // By its full path, and as a program names it: without one, in the current directory.
    const test_support::ScopedCurrentDirectory current(directory.Path());
    for (const std::string& name : {directory.File(c.name), c.name}) {
      SCOPED_TRACE(name);
      std::string path;
      EXPECT_EQ(ResolveReplacedFile(name, &path), c.error);
      // The path is compared on success alone; after an error nothing is expected of it.
      if (c.error == kNoError) {
        // The scratch directory may itself be reached through a link, so its own path is resolved
        // before the comparison. The ending must have the spelling on disk: plova1.dat comes back
        // as PLOVA1.DAT.
        EXPECT_EQ(path, RealPath(directory.File("")) + "/" + c.resolved);
      }
    }
  }
}

// A link is judged by the file it leads to, and a missing name counts as not special, since a
// rename can create it. Devices and directories are special.
TEST(FileReplaceTest, OnlyRegularFilesAreReplacedByARename) {
  ScratchDirectory directory;
  directory.Write("plain", "x");
  fs::create_symlink("plain", directory.File("link"));
  EXPECT_FALSE(IsSpecialFile(directory.File("plain")));
  EXPECT_FALSE(IsSpecialFile(directory.File("link")));
  EXPECT_FALSE(IsSpecialFile(directory.File("missing")));
  EXPECT_TRUE(IsSpecialFile("/dev/null"));
  EXPECT_TRUE(IsSpecialFile(directory.File("")));
}

// The directory that holds a name, with the links on the way followed but not the name itself.
TEST(FileReplaceTest, ANamesDirectoryIsGivenWithoutLinks) {
  ScratchDirectory directory;
  fs::create_directory(directory.File("data"));
  fs::create_symlink("data", directory.File("store"));
  // The target lies outside the scratch directory, so following this last link would give a
  // visibly different answer from the directory that holds it.
  fs::create_symlink("/srv/elsewhere", directory.File("data/link"));
  const std::string data = RealPath(directory.File("data")) + "/";
  std::string found;
  EXPECT_EQ(ResolveDirectoryOf(directory.File("store/link"), &found), kNoError);
  EXPECT_EQ(found, data);
  // The current directory is entered through the link store, yet a bare name must still give the
  // real directory data.
  const test_support::ScopedCurrentDirectory current(directory.File("store"));
  EXPECT_EQ(ResolveDirectoryOf("NOT.THERE", &found), kNoError);
  EXPECT_EQ(found, data);
  EXPECT_EQ(ResolveDirectoryOf("missing/x", &found), kPathNotFound);
  // The root already ends in its slash, so the answer is one slash and not two.
  EXPECT_EQ(ResolveDirectoryOf("/", &found), kNoError);
  EXPECT_EQ(found, "/");
}

// Links are not followed here, so even one to a regular file is kOther, and a dangling one is not
// kMissing. PLAIN finds plain whatever the case, and a name below a regular file counts as
// missing.
TEST(FileReplaceTest, ANameIsToldByWhatItIsItself) {
  ScratchDirectory directory;
  directory.Write("plain", "x");
  fs::create_symlink("plain", directory.File("link"));
  fs::create_symlink("nowhere", directory.File("dangling"));
  const struct {
    std::string name;
    EntryKind kind;
  } cases[] = {
      {directory.File("plain"), EntryKind::kRegularFile},
      {directory.File("PLAIN"), EntryKind::kRegularFile},
      {directory.File("link"), EntryKind::kOther},
      {directory.File("dangling"), EntryKind::kOther},
      {directory.File(""), EntryKind::kOther},
      {"/dev/null", EntryKind::kOther},
      {directory.File("missing"), EntryKind::kMissing},
      {directory.File("plain/below"), EntryKind::kMissing},
  };
  for (const auto& c : cases) EXPECT_EQ(KindOfEntry(c.name), c.kind) << c.name;
}

TEST(FileReplaceTest, AMovedFileTakesTheOldNameAndTheOldOneGoes) {
  ScratchDirectory directory;
  directory.Write("old", "old bytes");
  directory.Write("new", "new bytes");
  ASSERT_EQ(MoveIntoPlace(directory.File("new"), directory.File("old")), kNoError);
  EXPECT_EQ(directory.Read("old"), "new bytes");
  EXPECT_EQ(directory.Entries(), std::vector<std::string>{"old"});
  // The first move took the name "new" away, so a second one has no source left.
  EXPECT_EQ(MoveIntoPlace(directory.File("new"), directory.File("old")), kFileNotFound);
}

TEST(FileReplaceTest, UnfinishedFilesGoUnlessKept) {
  ScratchDirectory directory;
  for (const char* name : {"a", "b", "c"}) directory.Write(name, name);
  {
    // The end of the scope erases what was added; a name that does not exist is passed over
    // without harm.
    FilesToErase files;
    files.Add(directory.File("a"));
    files.Add(directory.File("missing"));
  }
  {
    FilesToErase files;
    files.Add(directory.File("b"));
    // Keep calls off the erasing of b. The file c was never added, so it stays in either case.
    files.Keep();
  }
  EXPECT_EQ(directory.Entries(), (std::vector<std::string>{"b", "c"}));
}

// The superuser gives the new file to the old one's owner and group, and the set-group-ID bit
// survives the change of owner.
TEST(FileReplaceTest, TheNewFileGetsTheOldOnesOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another user";
  // Ids other than the superuser's 0, so that a copy which left the owner or group alone would be
  // noticed.
  constexpr uid_t kOtherUser = 65534;
  constexpr gid_t kOtherGroup = 65534;
  ScratchDirectory directory;
  directory.Write("old", "");
  directory.Write("new", "");
  ASSERT_EQ(::chown((directory.File("old")).c_str(), kOtherUser, kOtherGroup), 0);
  // The mode is set after the owner because chown may clear the set-ID bits.
  ASSERT_EQ(::chmod((directory.File("old")).c_str(), 02640), 0);
  ASSERT_EQ(CopyOwnerAndMode(directory.File("old"), directory.File("new")), kNoError);
  struct stat st;
  ASSERT_EQ(::stat((directory.File("new")).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherGroup);
  // The mask drops the file type bits and keeps the permissions together with the set-ID and
  // sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 02640u);
}

}  // namespace
}  // namespace platform
