// The voting booth's data files as another program left them: opened, every topic and vote read,
// then one topic deleted (the input's first byte, taken as a signed number, is its position, so
// that positions before, inside and past the file all come up). Reads must give the records'
// bytes; the deletion must leave exactly the other topics, and exactly the votes of the other
// topics renumbered.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/voting_input.h"
#include "platform/files/program_exit.h"
#include "tests/support/test_console.h"
#include "voteedit/voting_files.h"
#include "voteedit/voting_records.h"

namespace {

using voteedit::kTopicRecordSize;
using voteedit::kVoteRecordSize;
using voteedit::TopicRecord;
using voteedit::VoteRecord;

template <typename Record>
std::vector<Record> Records(std::string_view bytes) {
  std::vector<Record> records(bytes.size() / sizeof(Record));
  if (!records.empty()) std::memcpy(records.data(), bytes.data(), records.size() * sizeof(Record));
  return records;
}

bool SameBytes(const void* a, const void* b, size_t size) {
  return std::memcmp(a, b, size) == 0;
}

// What a vote says: the bytes behind the voter's name carry nothing.
bool SameVote(const VoteRecord& a, const VoteRecord& b) {
  return a.Topic == b.Topic && a.Choice == b.Choice && a.Voter.View() == b.Voter.View();
}

void CheckReads(voteedit::VotingFiles& files, const std::vector<TopicRecord>& topics,
                const std::vector<VoteRecord>& votes) {
  FUZZ_CHECK(voteedit::TopicCount(files) == static_cast<int32_t>(topics.size()));
  for (size_t t = 0; t < topics.size(); ++t) {
    voteedit::ReadTopic(files, static_cast<int32_t>(t));
    FUZZ_CHECK(SameBytes(&files.CurrentTopic, &topics[t], kTopicRecordSize));
    FUZZ_CHECK(voteedit::ChoiceCount(files.CurrentTopic) <= voteedit::kMaxChoices);
  }
  FUZZ_CHECK(voteedit::VoteCount(files) == static_cast<int32_t>(votes.size()));
  for (size_t v = 0; v < votes.size(); ++v) {
    voteedit::ReadVote(files, static_cast<int32_t>(v));
    FUZZ_CHECK(SameVote(files.CurrentVote, votes[v]));
  }
  size_t visited = 0;
  voteedit::ForEachVote(files, [&votes, &visited](const VoteRecord& vote) {
    FUZZ_CHECK(visited < votes.size() && SameVote(vote, votes[visited]));
    ++visited;
  });
  FUZZ_CHECK(visited == votes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  const fuzz::VotingInput input = fuzz::SplitVotingInput(data, size);
  fuzz::WriteVotingFiles(input);
  const std::vector<TopicRecord> topics = Records<TopicRecord>(input.topics);
  const std::vector<VoteRecord> votes = Records<VoteRecord>(input.votes);
  const int32_t count = static_cast<int32_t>(topics.size());
  const int32_t deleted = static_cast<int8_t>(input.choice);
  const bool in_file = deleted >= 0 && deleted < count;

  // What the deletion must leave.
  std::vector<TopicRecord> topics_after;
  std::vector<VoteRecord> votes_after;
  if (in_file) {
    for (int32_t t = 0; t < count; ++t) {
      if (t != deleted) topics_after.push_back(topics[size_t(t)]);
    }
    for (VoteRecord vote : votes) {
      if (vote.Topic == deleted) continue;
      if (vote.Topic > deleted) --vote.Topic;
      votes_after.push_back(vote);
    }
  } else {
    topics_after = topics;
    votes_after = votes;
  }

  test_support::TestConsole console;
  bool finished = false;
  platform::RunProgram([&] {
    voteedit::VotingFiles files;
    voteedit::OpenVotingFiles(files);
    CheckReads(files, topics, votes);

    int32_t position = deleted;
    voteedit::DeleteTopic(files, position);
    FUZZ_CHECK(position == (in_file && deleted == count - 1 ? deleted - 1 : deleted));
    CheckReads(files, topics_after, votes_after);
    voteedit::CloseVotingFiles(files);
    finished = true;
  });
  FUZZ_CHECK(finished);
  if (!in_file) {
    FUZZ_CHECK(fuzz::ReadFileBytes(voteedit::kTopicFileName) == input.topics);
    FUZZ_CHECK(fuzz::ReadFileBytes(voteedit::kVoteFileName) == input.votes);
  }
  return 0;
}
