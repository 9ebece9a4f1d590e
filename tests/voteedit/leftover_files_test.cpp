// Temporary files left by a deletion or an export cut short before its journal or its rename, as
// the next start finds them: erased when they are surely the editor's own and nothing needs them,
// otherwise left and named on the screen.
#include "voteedit/leftover_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/dos_file.h"
#include "tests/voteedit/editor_console.h"
#include "tests/voteedit/voting_fixture.h"
#include "voteedit/deletion_recovery.h"
#include "voteedit/voting_files.h"

namespace voteedit_test {
namespace {

namespace fs = std::filesystem;

const std::vector<TopicRecord> kTopics = {MakeTopic("First", "Ann", {"Yes", "No"}, {1, 0}, 1),
                                          MakeTopic("Second", "Bob", {"Up"}, {1}, 1)};
const std::vector<VoteRecord> kVotes = {MakeVote(0, 1, "Cy"), MakeVote(1, 1, "Di")};
const std::string kNewTopics = RecordBytes(std::vector{kTopics[1]});
const std::string kNewVotes = RecordBytes(std::vector{MakeVote(0, 1, "Di")});
const std::string kHalfReport = "Morthale Voting Booth v1.22 Statistics\r\n\r\nTopic 1 - Fi";
const std::vector<std::string> kAllThree = {"PLOVA.TMP", "PLOVA1.DAT", "PLOVA1.TMP", "PLOVA2.DAT",
                                            "PLOVATXT.TMP"};

void WriteAllThree() {
  WriteFileBytes("PLOVA1.TMP", kNewTopics.substr(0, 100));
  WriteFileBytes("PLOVA.TMP", kNewVotes);
  WriteFileBytes("PLOVATXT.TMP", kHalfReport);
}

struct LeftoverCase {
  const char* what;
  std::function<void()> make;        // beside whole data files in the booth's directory
  std::vector<std::string> entries;  // in the booth's directory after the start
  std::vector<std::string> named;    // the notice's lines naming what was left
};

std::vector<LeftoverCase> Cases() {
  return {
      {"each of the three, cut before its journal or its rename",
       WriteAllThree,
       {"PLOVA1.DAT", "PLOVA2.DAT"},
       {}},
      {"under other cases of their names, which the editor takes over as its own",
       [] {
         WriteFileBytes("plova1.tmp", kNewTopics);
         WriteFileBytes("Plova.Tmp", kNewVotes);
         WriteFileBytes("plovatxt.tmp", kHalfReport);
       },
       {"PLOVA1.DAT", "PLOVA2.DAT"},
       {}},
      {"a vote file that is not whole",
       [] {
         WriteAllThree();
         WriteFileBytes("PLOVA2.DAT", RecordBytes(kVotes) + "x");
       },
       kAllThree,
       {"  PLOVA1.TMP: PLOVA2.DAT is not a whole number of records",
        "  PLOVA.TMP: PLOVA2.DAT is not a whole number of records",
        "  PLOVATXT.TMP: PLOVA2.DAT is not a whole number of records"}},
      {"a topic file that is not whole",
       [] {
         WriteFileBytes("PLOVA.TMP", kNewVotes);
         WriteFileBytes("PLOVA1.DAT", RecordBytes(kTopics) + "x");
       },
       {"PLOVA.TMP", "PLOVA1.DAT", "PLOVA2.DAT"},
       {"  PLOVA.TMP: PLOVA1.DAT is not a whole number of records"}},
      {"links and a directory under the temporaries' names",
       [] {
         WriteFileBytes("mine.txt", "the sysop's own");
         fs::create_symlink("mine.txt", "PLOVA.TMP");
         fs::create_symlink("nowhere", "PLOVATXT.TMP");
         fs::create_directory("PLOVA1.TMP");
       },
       {"PLOVA.TMP", "PLOVA1.DAT", "PLOVA1.TMP", "PLOVA2.DAT", "PLOVATXT.TMP", "mine.txt"},
       {"  PLOVA1.TMP: not a plain file (a link, a directory or a device)",
        "  PLOVA.TMP: not a plain file (a link, a directory or a device)",
        "  PLOVATXT.TMP: not a plain file (a link, a directory or a device)"}},
      {"the report under a temporary's name, which is in use",
       [] {
         WriteFileBytes("PLOVA.TMP", kHalfReport);
         fs::create_symlink("PLOVA.TMP", "PLOVA.TXT");
       },
       {"PLOVA.TMP", "PLOVA.TXT", "PLOVA1.DAT", "PLOVA2.DAT"},
       {}},
      {"the topic file under the report's temporary name, which is in use",
       [] {
         fs::rename("PLOVA1.DAT", "PLOVATXT.TMP");
         fs::create_symlink("PLOVATXT.TMP", "PLOVA1.DAT");
       },
       {"PLOVA1.DAT", "PLOVA2.DAT", "PLOVATXT.TMP"},
       {}},
      // A deletion's files are made beside the files the data files' names lead to; a file of a
      // temporary's name elsewhere is none of the editor's.
      {"data behind links into a folder",
       [] {
         fs::create_directory("store");
         fs::rename("PLOVA1.DAT", "store/topics.dat");
         fs::create_symlink("store/topics.dat", "PLOVA1.DAT");
         WriteFileBytes("store/PLOVA1.TMP", kNewTopics);
         WriteFileBytes("PLOVA1.TMP", kNewTopics);
       },
       {"PLOVA1.DAT", "PLOVA1.TMP", "PLOVA2.DAT", "store", "store/topics.dat"},
       {}},
  };
}

// Every entry below the current directory, sorted.
std::vector<std::string> AllEntries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    names.push_back(entry.path().lexically_relative(".").string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The notice's lines, from the second row to the blank one before the key prompt.
std::vector<std::string> NoticeLines(const EditorConsole& console) {
  std::vector<std::string> lines;
  for (int row = 2; !console.RowText(row).empty(); ++row) lines.push_back(console.RowText(row));
  return lines;
}

// A booth's directory, the current one while the object lives, with whole data files; and the
// console the start's notice goes to.
struct Booth {
  Booth() {
    WriteTopics(kTopics);
    WriteVotes(kVotes);
  }
  test_support::ScratchDirectory directory;
  test_support::ScopedCurrentDirectory current{directory.Path()};
  EditorConsole console;
};

TEST(LeftoverFilesTest, OnlyTheEditorsOwnAreErasedAndTheRestAreNamed) {
  for (const LeftoverCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    Booth booth;
    EditorConsole& console = booth.console;
    c.make();
    console.TypeKeys(" ");
    voteedit::VotingFiles files;
    voteedit::OpenVotingFiles(files);
    voteedit::ClearLeftoverFiles(files);
    voteedit::CloseVotingFiles(files);
    EXPECT_EQ(AllEntries(), c.entries);
    if (c.named.empty()) {
      EXPECT_EQ(console.RowText(1), "");
    } else {
      EXPECT_EQ(console.RowText(1),
                "Left from a deletion or an export cut short, for you to look at:");
      EXPECT_EQ(NoticeLines(console), c.named);
      EXPECT_EQ(console.RowText(int(c.named.size()) + 3), "[ press any key ]");
    }
  }
}

// A deletion's new files while its journal is there are the journal's: the recovery finishes or
// drops them, and a journal that another program holds (an editor at work on it) keeps them.
TEST(LeftoverFilesTest, TheNewFilesOfAJournalAreLeftToIt) {
  Booth booth;
  EditorConsole& console = booth.console;
  WriteAllThree();
  WriteFileBytes("PLOVA.JNL", "a journal being written");
  platform::DosFile holder;
  ASSERT_EQ(holder.Open("PLOVA.JNL", platform::DosFile::Access::kReadWrite), 0);
  ASSERT_EQ(holder.TryLock(), 0);
  console.TypeKeys(" ");
  {
    voteedit::VotingFiles files;
    voteedit::OpenVotingFiles(files);
    voteedit::ClearLeftoverFiles(files);
  }
  EXPECT_EQ(EntriesOf("."), (std::vector<std::string>{"PLOVA.JNL", "PLOVA.TMP", "PLOVA1.DAT",
                                                      "PLOVA1.TMP", "PLOVA2.DAT"}));
  EXPECT_EQ(NoticeLines(console),
            (std::vector<std::string>{
                "  PLOVA1.TMP: PLOVA.JNL, an unfinished topic deletion, may need it",
                "  PLOVA.TMP: PLOVA.JNL, an unfinished topic deletion, may need it"}));
  // Once the journal is free, the next start finds it cut short and drops it with its files.
  holder.Close();
  voteedit::VotingFiles files;
  voteedit::OpenVotingFiles(files);
  voteedit::ClearLeftoverFiles(files);
  EXPECT_EQ(EntriesOf("."), (std::vector<std::string>{"PLOVA1.DAT", "PLOVA2.DAT"}));
  EXPECT_EQ(FileBytes("PLOVA1.DAT"), RecordBytes(kTopics));
  EXPECT_EQ(FileBytes("PLOVA2.DAT"), RecordBytes(kVotes));
}

}  // namespace
}  // namespace voteedit_test
