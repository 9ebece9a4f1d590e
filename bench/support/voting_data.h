// Voting booth data sets made in memory: random ones of any size for benchmarks and tests, and a
// small readable sample for trying the editor. Both write out as PLOVA1.DAT and PLOVA2.DAT.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "voteedit/voting_records.h"

namespace voting_data {

struct VotingData {
  std::vector<voteedit::TopicRecord> Topics;
  std::vector<voteedit::VoteRecord> Votes;
};

// `topic_count` topics of `choices` choices each and `vote_count` votes spread over them, the
// same for the same seed. Texts have random lengths with stray bytes behind them; the counts and
// totals of each topic agree with its votes.
VotingData RandomVotingData(int topic_count, int choices, int vote_count, uint32_t seed);

// A few readable topics with their voters, votes and counts.
VotingData SampleVotingData();

// Writes PLOVA1.DAT and PLOVA2.DAT into `directory`; false when a file cannot be written.
bool WriteVotingData(const VotingData& data, const std::string& directory);

}  // namespace voting_data
