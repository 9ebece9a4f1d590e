// A data file erased or replaced by someone else while the editor has it open. Writing on into
// the open file would report success for changes that nobody can ever read: the editor stops
// with error 2 instead, before it changes anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/program_exit.h"
#include "tests/voteedit/editor_console.h"
#include "tests/voteedit/voting_fixture.h"
#include "voteedit/voting_files.h"

namespace voteedit_test {
namespace {

namespace fs = std::filesystem;
using voteedit::VotingFiles;

const std::vector<TopicRecord> kTopics = {MakeTopic("First", "Ann", {"Yes", "No"}, {1, 0}, 1),
                                          MakeTopic("Second", "Bob", {"Up", "Down"}, {0, 1}, 1)};
const std::vector<VoteRecord> kVotes = {MakeVote(0, 1, "Cy"), MakeVote(1, 2, "Di")};
const std::string kReplacement = "another program's file";

enum class Change { kErased, kReplaced };

struct Case {
  const char* what;
  const char* name;  // the data file taken away
  Change change;
  std::function<void(VotingFiles&)> operation;
  int error_number;  // 0: the operation goes through
};

void ChangeTopic(VotingFiles& files) {
  voteedit::ReadTopic(files, 0);
  files.CurrentTopic.Topic.Assign("Changed");
  voteedit::WriteTopic(files, 0);
}

void DeleteFirstTopic(VotingFiles& files) {
  int32_t position = 0;
  voteedit::DeleteTopic(files, position);
}

TEST(RemovedDataFileTest, WritesStopWithError2AndChangeNothing) {
  const Case cases[] = {
      {"topic file erased, topic written", "PLOVA1.DAT", Change::kErased, ChangeTopic, 2},
      {"topic file replaced, topic written", "PLOVA1.DAT", Change::kReplaced, ChangeTopic, 2},
      {"topic file erased, topic deleted", "PLOVA1.DAT", Change::kErased, DeleteFirstTopic, 2},
      {"vote file erased, topic deleted", "PLOVA2.DAT", Change::kErased, DeleteFirstTopic, 2},
      {"vote file replaced, topic deleted", "PLOVA2.DAT", Change::kReplaced, DeleteFirstTopic, 2},
      // A topic written back needs the topic file only.
      {"vote file erased, topic written", "PLOVA2.DAT", Change::kErased, ChangeTopic, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ScratchDirectory directory;
    test_support::ScopedCurrentDirectory current(directory.Path());
    EditorConsole console;
    WriteTopics(kTopics);
    WriteVotes(kVotes);
    VotingFiles files;
    voteedit::OpenVotingFiles(files);
    if (c.change == Change::kErased) {
      fs::remove(c.name);
    } else {
      WriteFileBytes("NEW.DAT", kReplacement);
      fs::rename("NEW.DAT", c.name);
    }

    int error_number = 0;
    try {
      c.operation(files);
    } catch (const platform::ProgramEnd& end) {
      error_number = end.error_number;
    }
    voteedit::CloseVotingFiles(files);
    EXPECT_EQ(error_number, c.error_number);
    if (c.error_number == 0) continue;

    // The file that was left alone, and whatever now carries the other name, are as they were.
    const bool topics_taken = std::string(c.name) == "PLOVA1.DAT";
    const char* other = topics_taken ? "PLOVA2.DAT" : "PLOVA1.DAT";
    EXPECT_TRUE(FileBytes(other) == (topics_taken ? RecordBytes(kVotes) : RecordBytes(kTopics)))
        << other << " changed";
    if (c.change == Change::kErased) {
      EXPECT_FALSE(FileExists(c.name));
    } else {
      EXPECT_TRUE(FileBytes(c.name) == kReplacement) << c.name << " changed";
    }
  }
}

}  // namespace
}  // namespace voteedit_test
