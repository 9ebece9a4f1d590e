/*
 * Cuts one fuzz input into views of the booth's two files, then writes them to disk and clears the
 * booth's other working files.
 */
#include "fuzz/voting_input.h"

#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "voteedit/deletion_files.h"
#include "voteedit/deletion_journal.h"
#include "voteedit/statistics_export.h"
#include "voteedit/voting_files.h"

namespace fuzz {

VotingInput SplitVotingInput(const uint8_t* data, size_t size) {
  VotingInput input;
  std::string_view rest = InputText(data, size);
  if (rest.empty()) return input;
  input.choice = data[0];
  rest.remove_prefix(1);
  size_t topic_bytes = 0;
  if (rest.size() >= 2) {
    // Bytes 2C 01 give 44 + 256 = 300; with only 100 bytes left, the cut below makes it 100 and
    // the votes come out empty.
    topic_bytes = size_t(uint8_t(rest[0])) | size_t(uint8_t(rest[1])) << 8;
    rest.remove_prefix(2);
  } else {
    rest = {};
  }
  topic_bytes = std::min(topic_bytes, rest.size());
  // Both are views, not copies, so the input's bytes must outlive the result.
  input.topics = rest.substr(0, topic_bytes);
  input.votes = rest.substr(topic_bytes);
  return input;
}

void WriteVotingFiles(const VotingInput& input) {
  WriteFileBytes(voteedit::kTopicFileName, input.topics);
  WriteFileBytes(voteedit::kVoteFileName, input.votes);
  RemoveFile(voteedit::kTopicTempFileName);
  RemoveFile(voteedit::kVoteTempFileName);
  RemoveFile(voteedit::kJournalFileName);
  RemoveFile(voteedit::kStatisticsFileName);
}

}  // namespace fuzz
