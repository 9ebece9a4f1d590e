// The two record formats of the voting booth, shared byte for byte with the voting door: the topic
// file PLOVA1.DAT (one TopicRecord per topic, its position is its number) and the vote file
// PLOVA2.DAT (one VoteRecord per vote cast, in no particular order).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "shared/short_string.h"

namespace voteedit {

// The records are read and written as raw little-endian bytes.
static_assert(std::endian::native == std::endian::little);

inline constexpr const char* kTopicFileName = "PLOVA1.DAT";
inline constexpr const char* kVoteFileName = "PLOVA2.DAT";

inline constexpr int kMaxChoices = 20;

struct TopicRecord {
  shared::ShortString<70> Topic;
  shared::ShortString<36> AddedBy;
  std::array<shared::ShortString<70>, kMaxChoices> Choices;  // choice k is Choices[k - 1]
  std::array<int16_t, kMaxChoices> VoteCounts;  // votes for choice k: VoteCounts[k - 1]
  int16_t TotalVotes;
  int16_t NumberOfChoices;  // slots 1..n are in use
};

struct VoteRecord {
  uint8_t Topic;   // 0-based position in the topic file
  uint8_t Choice;  // 1..20
  shared::ShortString<36> Voter;
};

inline constexpr size_t kTopicRecordSize = 1572;
inline constexpr size_t kVoteRecordSize = 39;

static_assert(sizeof(TopicRecord) == kTopicRecordSize);
static_assert(offsetof(TopicRecord, Topic) == 0);
static_assert(offsetof(TopicRecord, AddedBy) == 71);
static_assert(offsetof(TopicRecord, Choices) == 108);
static_assert(offsetof(TopicRecord, VoteCounts) == 1528);
static_assert(offsetof(TopicRecord, TotalVotes) == 1568);
static_assert(offsetof(TopicRecord, NumberOfChoices) == 1570);

static_assert(sizeof(VoteRecord) == kVoteRecordSize);
static_assert(offsetof(VoteRecord, Topic) == 0);
static_assert(offsetof(VoteRecord, Choice) == 1);
static_assert(offsetof(VoteRecord, Voter) == 2);

// The choice slots in use. A damaged count outside 0..20 is read as the nearest end, so that no
// slot outside the record is ever touched; the stored count itself is left as it is.
inline int ChoiceCount(const TopicRecord& topic) {
  return std::clamp<int>(topic.NumberOfChoices, 0, kMaxChoices);
}

}  // namespace voteedit
