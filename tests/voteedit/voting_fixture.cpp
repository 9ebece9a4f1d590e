/*
 * Builds topic and vote records in memory and puts them on disk as raw bytes under the data files'
 * names, so a test can set up exact file contents. WriteTopics and WriteVotes turn the records
 * into bytes with RecordBytes and pass them to WriteFileBytes, which replaces the whole file.
 */
#include "tests/voteedit/voting_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "voteedit/voting_files.h"

namespace voteedit_test {

namespace fs = std::filesystem;

namespace {

template <size_t N>
void FillBehind(shared::ShortString<N>& text, char filler) {
  // Starts at the text's length, so the visible text and its length stay as they are and only the
  // unused tail changes.
  for (size_t i = text.length; i < N; ++i) text.chars[i] = filler;
}

}  // namespace

TopicRecord MakeTopic(std::string_view text, std::string_view added_by,
                      const std::vector<std::string_view>& choices,
                      const std::vector<int16_t>& counts, int16_t total) {
  TopicRecord topic{};
  topic.Topic.Assign(text);
  topic.AddedBy.Assign(added_by);
  for (size_t k = 0; k < choices.size() && k < topic.Choices.size(); ++k) {
    topic.Choices[k].Assign(choices[k]);
  }
  for (size_t k = 0; k < counts.size() && k < topic.VoteCounts.size(); ++k) {
    topic.VoteCounts[k] = counts[k];
  }
  topic.TotalVotes = total;
  // Takes the full size of the list even when the loop above dropped choices that do not fit, so a
  // record can claim more choices than it holds.
  topic.NumberOfChoices = static_cast<int16_t>(choices.size());
  return topic;
}

VoteRecord MakeVote(uint8_t topic, uint8_t choice, std::string_view voter) {
  VoteRecord vote{};
  vote.Topic = topic;
  vote.Choice = choice;
  vote.Voter.Assign(voter);
  return vote;
}

void FillBehindTexts(TopicRecord& topic, char filler) {
  FillBehind(topic.Topic, filler);
  FillBehind(topic.AddedBy, filler);
  for (auto& choice : topic.Choices) FillBehind(choice, filler);
}

void FillBehindTexts(VoteRecord& vote, char filler) {
  FillBehind(vote.Voter, filler);
}

std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  // A file that cannot be opened gives an empty string, just as an empty file does; FileExists
  // tells the two apart.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& name) {
  return fs::exists(name);
}

void WriteTopics(const std::vector<TopicRecord>& topics) {
  WriteFileBytes(voteedit::kTopicFileName, RecordBytes(topics));
}

void WriteVotes(const std::vector<VoteRecord>& votes) {
  WriteFileBytes(voteedit::kVoteFileName, RecordBytes(votes));
}

}  // namespace voteedit_test
