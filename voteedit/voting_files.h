// The voting booth's two data files in the current directory, open for the whole run, and the
// operations on them. Every read and write positions itself; nothing is cached, so a change is in
// the file when the operation returns. A failed file operation ends the program with a run-time
// error.
//
// While the editor runs it holds an exclusive lock on both files, so that a second editor or a
// voting door that locks them cannot work on them at the same time.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/files/record_file.h"
#include "voteedit/voting_records.h"

namespace voteedit {

struct VotingFiles {
  platform::RecordFile TopicFile{kTopicRecordSize};
  platform::RecordFile VoteFile{kVoteRecordSize};
  TopicRecord CurrentTopic{};  // every topic read or written goes through this record
  VoteRecord CurrentVote{};    // the record ReadVote fills; the editor itself reads votes in
                               // blocks through ForEachVote
};

// Finishes or undoes a topic deletion cut short (RecoverCutDeletion), then opens (creating when
// missing) both files and locks them. Files held by another program end the
// program: the closing banner, "Please quit all open plova sessions...", exit code 0. A topic
// file that can neither be opened nor created for another reason stays closed; its first use
// ends the program with a run-time error.
void OpenVotingFiles(VotingFiles& files);
void CloseVotingFiles(VotingFiles& files);

int32_t TopicCount(VotingFiles& files);
void ReadTopic(VotingFiles& files, int32_t position);
// A data file erased or replaced under the running editor ends WriteTopic and DeleteTopic with
// error 2 (file not found) before they change anything.
void WriteTopic(VotingFiles& files, int32_t position);

int32_t VoteCount(VotingFiles& files);
void ReadVote(VotingFiles& files, int32_t position);

// Calls `visit` for every vote record, in file order, reading the file in large blocks.
void ForEachVote(VotingFiles& files, const std::function<void(const VoteRecord&)>& visit);

// Removes the topic at `position` together with its votes; the votes of later topics are
// renumbered to follow their topics down one place. `position` steps back when it was the last
// topic (to -1 when none is left). A position outside the file changes nothing.
void DeleteTopic(VotingFiles& files, int32_t& position);

}  // namespace voteedit
