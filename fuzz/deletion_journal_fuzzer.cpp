// The deletion journal PLOVA.JNL as a crash, a disk fault or another program may leave it, met by
// the editor's start. The input is the journal's bytes. Only an exact journal reads as one (it
// encodes back to the same bytes); the start then leaves everything as it is, since no journal of
// the input can name this run's files, and ends with its message. Any other input was cut while
// being written: the start erases it with the temporary files and keeps the data files.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/program_exit.h"
#include "tests/support/test_console.h"
#include "voteedit/deletion_files.h"
#include "voteedit/deletion_journal.h"
#include "voteedit/deletion_recovery.h"
#include "voteedit/voting_records.h"

namespace {

const std::string kTopics(voteedit::kTopicRecordSize * 2, 't');
const std::string kVotes(voteedit::kVoteRecordSize * 3, 'v');
const std::string kNewTopics(voteedit::kTopicRecordSize, 'T');
const std::string kNewVotes(voteedit::kVoteRecordSize, 'V');

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  const std::string bytes(fuzz::InputText(data, size));
  const std::optional<voteedit::DeletionJournal> journal = voteedit::DecodeJournal(bytes);
  if (journal) {
    FUZZ_CHECK(voteedit::EncodeJournal(*journal) == bytes);
    FUZZ_CHECK(voteedit::DecodeJournal(voteedit::EncodeJournal(*journal)) == journal);
  }

  fuzz::WriteFileBytes(voteedit::kTopicFileName, kTopics);
  fuzz::WriteFileBytes(voteedit::kVoteFileName, kVotes);
  fuzz::WriteFileBytes(voteedit::kTopicTempFileName, kNewTopics);
  fuzz::WriteFileBytes(voteedit::kVoteTempFileName, kNewVotes);
  fuzz::WriteFileBytes(voteedit::kJournalFileName, bytes);
  test_support::TestConsole console;
  const int exit_code = platform::RunProgram([] { voteedit::RecoverCutDeletion(); });

  FUZZ_CHECK(fuzz::ReadFileBytes(voteedit::kTopicFileName) == kTopics);
  FUZZ_CHECK(fuzz::ReadFileBytes(voteedit::kVoteFileName) == kVotes);
  const bool left = journal.has_value();
  FUZZ_CHECK(exit_code == (left ? 1 : 0));
  // A missing file reads as empty.
  FUZZ_CHECK(fuzz::ReadFileBytes(voteedit::kJournalFileName) == (left ? bytes : ""));
  FUZZ_CHECK(fuzz::ReadFileBytes(voteedit::kTopicTempFileName) == (left ? kNewTopics : ""));
  FUZZ_CHECK(fuzz::ReadFileBytes(voteedit::kVoteTempFileName) == (left ? kNewVotes : ""));
  fuzz::RemoveFile(voteedit::kJournalFileName);
  fuzz::RemoveFile(voteedit::kTopicTempFileName);
  fuzz::RemoveFile(voteedit::kVoteTempFileName);
  return 0;
}
