// Test helpers for the voting booth editor: records built from texts, and whole files of the
// current directory read and written as bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scratch_directory.h"
#include "voteedit/voting_records.h"

namespace voteedit_test {

using voteedit::TopicRecord;
using voteedit::VoteRecord;

// A topic with zero bytes behind its texts; counts and the total as given.
TopicRecord MakeTopic(std::string_view text, std::string_view added_by,
                      const std::vector<std::string_view>& choices,
                      const std::vector<int16_t>& counts = {}, int16_t total = 0);
VoteRecord MakeVote(uint8_t topic, uint8_t choice, std::string_view voter);

// Fills the bytes behind every text of the record with `filler`, as a door leaves them.
void FillBehindTexts(TopicRecord& topic, char filler);
void FillBehindTexts(VoteRecord& vote, char filler);

std::string FileBytes(const std::string& name);
void WriteFileBytes(const std::string& name, std::string_view bytes);
bool FileExists(const std::string& name);
using test_support::EntriesOf;

template <typename Record>
std::string RecordBytes(const std::vector<Record>& records) {
  return std::string(reinterpret_cast<const char*>(records.data()),
                     records.size() * sizeof(Record));
}

template <typename Record>
std::vector<Record> FileRecords(const std::string& name) {
  std::string bytes = FileBytes(name);
  std::vector<Record> records(bytes.size() / sizeof(Record));
  std::copy_n(bytes.data(), records.size() * sizeof(Record),
              reinterpret_cast<char*>(records.data()));
  return records;
}

void WriteTopics(const std::vector<TopicRecord>& topics);
void WriteVotes(const std::vector<VoteRecord>& votes);

}  // namespace voteedit_test
