// The deletion journal PLOVA.JNL as a crash, a disk fault or another program may leave it, met by
// the editor's start. The input is the journal's bytes. Only an exact journal reads as one (it
// encodes back to the same bytes). A journal that names this run's files (by names relative to
// its directory or by their absolute paths) is acted on: with the sums of the new files it finishes
// the deletion, with any other sums it is dropped with the new files. A journal that names other
// files leaves everything as it is and ends the start with its message. Any other input was cut
// while being written: the start erases it with the new files and keeps the data files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/files/program_exit.h"
#include "tests/support/test_console.h"
#include "voteedit/deletion_files.h"
#include "voteedit/deletion_journal.h"
#include "voteedit/deletion_recovery.h"
#include "voteedit/file_checksum.h"
#include "voteedit/voting_records.h"

namespace {

const std::string kTopics(voteedit::kTopicRecordSize * 2, 't');
const std::string kVotes(voteedit::kVoteRecordSize * 3, 'v');
const std::string kNewTopics(voteedit::kTopicRecordSize, 'T');
const std::string kNewVotes(voteedit::kVoteRecordSize, 'V');

voteedit::FileSum SumOf(const std::string& bytes) {
  voteedit::Crc32 crc;
  crc.Add(bytes.data(), bytes.size());
  return {bytes.size(), crc.Value()};
}

// True when `name` is how a journal in `directory` may name the file `base` there.
bool Names(const std::string& name, const std::string& base, const std::string& directory) {
  return name == base || name == directory + base;
}

bool NamesThisRunsFiles(const voteedit::DeletionJournal& journal) {
  const std::string directory = std::filesystem::current_path().string() + "/";
  const auto& [topics, votes] = journal.replacements;
  return Names(topics.temporary, voteedit::kTopicTempFileName, directory) &&
         Names(topics.target, voteedit::kTopicFileName, directory) &&
         Names(votes.temporary, voteedit::kVoteTempFileName, directory) &&
         Names(votes.target, voteedit::kVoteFileName, directory);
}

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

  const bool ours = journal && NamesThisRunsFiles(*journal);
  const bool left = journal && !ours;
  const bool finished = ours && journal->replacements[0].sum == SumOf(kNewTopics) &&
                        journal->replacements[1].sum == SumOf(kNewVotes);
  FUZZ_CHECK(exit_code == (left ? 1 : 0));
  FUZZ_CHECK(fuzz::ReadFileBytes(voteedit::kTopicFileName) == (finished ? kNewTopics : kTopics));
  FUZZ_CHECK(fuzz::ReadFileBytes(voteedit::kVoteFileName) == (finished ? kNewVotes : kVotes));
  // A missing file reads as empty.
  FUZZ_CHECK(fuzz::ReadFileBytes(voteedit::kJournalFileName) == (left ? bytes : ""));
  FUZZ_CHECK(fuzz::ReadFileBytes(voteedit::kTopicTempFileName) == (left ? kNewTopics : ""));
  FUZZ_CHECK(fuzz::ReadFileBytes(voteedit::kVoteTempFileName) == (left ? kNewVotes : ""));
  fuzz::RemoveFile(voteedit::kJournalFileName);
  fuzz::RemoveFile(voteedit::kTopicTempFileName);
  fuzz::RemoveFile(voteedit::kVoteTempFileName);
  return 0;
}
