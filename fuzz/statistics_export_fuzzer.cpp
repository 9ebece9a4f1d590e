// The statistics report from voting data files as another program left them (the input's first
// byte is not used). The report is made in one pass over the votes, so its time and size must
// grow with the files and no faster; every topic of the file gets its heading.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/voting_input.h"
#include "platform/files/program_exit.h"
#include "tests/support/test_console.h"
#include "voteedit/statistics_export.h"
#include "voteedit/voting_files.h"
#include "voteedit/voting_records.h"

namespace {

// Generous room for one topic's lines without the voters' names (headings, 20 choices, their
// vote lines and prefixes), and for one name with its blank.
constexpr size_t kTopicReportBytes = 8192;
constexpr size_t kVoterReportBytes = 40;
constexpr size_t kReportHeadBytes = 64;

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  const fuzz::VotingInput input = fuzz::SplitVotingInput(data, size);
  fuzz::WriteVotingFiles(input);
  const size_t topics = input.topics.size() / voteedit::kTopicRecordSize;
  const size_t votes = input.votes.size() / voteedit::kVoteRecordSize;

  test_support::TestConsole console;
  bool written = false;
  platform::RunProgram([&written] {
    voteedit::VotingFiles files;
    voteedit::OpenVotingFiles(files);
    voteedit::WriteStatistics(files);
    voteedit::CloseVotingFiles(files);
    written = true;
  });
  FUZZ_CHECK(written);
  const std::string report = fuzz::ReadFileBytes(voteedit::kStatisticsFileName);
  FUZZ_CHECK(report.size() <=
             kReportHeadBytes + topics * kTopicReportBytes + votes * kVoterReportBytes);
  FUZZ_CHECK(Count(report, "\r\nTopic added by ") >= topics);
  return 0;
}
