/*
 * Builds topic and vote records in memory and writes them out as two files of raw records. Both
 * builders fill the topics first, then make votes that refer to them by position, and at last
 * derive the counts from the votes, so the two lists agree. Random numbers come from one seeded
 * engine per data set, so an added or moved draw changes the values that follow it.
 */
#include "bench/support/voting_data.h"

#include <array>
#include <fstream>
#include <random>
#include <string_view>

namespace voting_data {

namespace {

using voteedit::TopicRecord;
using voteedit::VoteRecord;

// mt19937 is the same everywhere; the standard distributions are not, so values are cut by hand.
class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}
  // Takes the remainder, giving 0 to n - 1; n must be above zero.
  int Below(int n) { return static_cast<int>(engine_() % static_cast<uint32_t>(n)); }

  template <size_t N>
  void Fill(shared::ShortString<N>& text) {
    // Every character gets printable ASCII, 32 to 126, including those past the length, which
    // comes out as 1 to N and so is never zero.
    for (char& c : text.chars) c = static_cast<char>(' ' + Below(95));
    text.length = static_cast<uint8_t>(1 + Below(N));
  }

 private:
  std::mt19937 engine_;
};

// Counts and totals from the votes, so that the records agree with each other.
void CountVotes(VotingData& data) {
  for (TopicRecord& topic : data.Topics) {
    topic.VoteCounts.fill(0);
    topic.TotalVotes = 0;
  }
  for (const VoteRecord& vote : data.Votes) {
    // Topic counts from 0 but Choice from 1, so a vote with Choice 3 raises VoteCounts[2]. Both
    // must already lie within the arrays.
    TopicRecord& topic = data.Topics[vote.Topic];
    ++topic.VoteCounts[vote.Choice - 1];
    ++topic.TotalVotes;
  }
}

struct SampleTopic {
  std::string_view text;
  std::string_view added_by;
  std::vector<std::string_view> choices;
  int voters;  // how many of the sample callers voted on it
};

const std::vector<SampleTopic>& SampleTopics() {
  static const std::vector<SampleTopic> topics = {
      {"Which |14door game|01 should we add next?",
       "Lena Hartwell",
       {"Trading in deep space", "A dungeon crawl", "Fishing tournament", "Word puzzles",
        "Poker night"},
       24},
      {"How often do you call the board?",
       "Marcus Webb",
       {"Every day", "A few times a week", "Weekends only", "When the mood strikes"},
       28},
      {"Favourite message base?",
       "Sysop",
       {"General chatter", "Programming", "Retro hardware", "Music and films", "Buy and sell",
        "Jokes and stories"},
       26},
      {"Should we open a second node?",
       "Dorothy Vance",
       {"Yes, the line is always busy", "No, one line is plenty", "Only in the evenings"},
       21},
      {"What time of day do you usually log on?",
       "Peter Okafor",
       {"Early morning", "Lunch break", "After work", "Late at night"},
       25},
      {"Pick the new |11welcome screen|01 art",
       "Ivy Lindqvist",
       {"The starfield", "The castle gate", "The neon city"},
       18},
      {"What modem do you call in with?",
       "Sysop",
       {"2400 baud", "9600 baud", "14.4k", "28.8k", "33.6k", "Telnet, no modem at all"},
       27},
      {"Best month for a callers' picnic?",
       "Rosa Delgado",
       {"May", "June", "August", "September"},
       0},
  };
  return topics;
}

// The largest voter count in SampleTopics must not exceed the number of names here, as each voter
// of a topic takes a different one.
constexpr std::array<std::string_view, 30> kSampleCallers = {
    "Lena Hartwell",  "Marcus Webb",  "Dorothy Vance", "Peter Okafor",  "Ivy Lindqvist",
    "Rosa Delgado",   "Tom Ashby",    "Grace Mbeki",   "Hugo Brandt",   "Nora Kellerman",
    "Sam Whitfield",  "Olga Petrova", "Ben Carraway",  "Maya Sorensen", "Felix Moreau",
    "Clara Nystrom",  "Jonah Reyes",  "Tessa Quill",   "Arthur Pike",   "June Castillo",
    "Victor Hale",    "Edith Marsh",  "Leo Fontaine",  "Hazel Brooks",  "Oscar Lund",
    "Ruth Abernathy", "Walter Finch", "Zoe Mercer",    "Ian Galloway",  "Paula Serrano",
};

}  // namespace

VotingData RandomVotingData(int topic_count, int choices, int vote_count, uint32_t seed) {
  Random random(seed);
  VotingData data;
  data.Topics.resize(static_cast<size_t>(topic_count));
  for (TopicRecord& topic : data.Topics) {
    random.Fill(topic.Topic);
    random.Fill(topic.AddedBy);
    // All choice slots get text, also those beyond NumberOfChoices.
    for (auto& choice : topic.Choices) random.Fill(choice);
    topic.NumberOfChoices = static_cast<int16_t>(choices);
  }
  data.Votes.resize(static_cast<size_t>(vote_count));
  for (VoteRecord& vote : data.Votes) {
    // The index is kept in one byte, so topic_count can be at most 256 without wrapping, and must
    // be above zero when there are votes.
    vote.Topic = static_cast<uint8_t>(random.Below(topic_count));
    vote.Choice = static_cast<uint8_t>(1 + random.Below(choices));
    random.Fill(vote.Voter);
  }
  CountVotes(data);
  return data;
}

VotingData SampleVotingData() {
  Random random(1994);
  VotingData data;
  const std::vector<SampleTopic>& topics = SampleTopics();
  for (const SampleTopic& sample : topics) {
    TopicRecord& topic = data.Topics.emplace_back();
    topic.Topic.Assign(sample.text);
    topic.AddedBy.Assign(sample.added_by);
    for (size_t k = 0; k < sample.choices.size(); ++k) topic.Choices[k].Assign(sample.choices[k]);
    topic.NumberOfChoices = static_cast<int16_t>(sample.choices.size());
  }
  // Each caller votes on a topic at most once; callers come in a shuffled order per topic.
  for (size_t t = 0; t < topics.size(); ++t) {
    std::array<size_t, kSampleCallers.size()> order;
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Fisher-Yates shuffle: position i swaps with one of 0 to i, so the order stays a permutation
    // and its first entries are different callers.
    for (size_t i = order.size() - 1; i > 0; --i) {
      std::swap(order[i], order[static_cast<size_t>(random.Below(static_cast<int>(i + 1)))]);
    }
    // The smaller of two draws leans to the low choices. With 3 choices the draws cover 0 to 2 and
    // 0 to 3, so choice 1 comes up about 1/2 of the time, choice 2 1/3 and choice 3 1/6.
    int choices = static_cast<int>(topics[t].choices.size());
    for (int v = 0; v < topics[t].voters; ++v) {
      VoteRecord& vote = data.Votes.emplace_back();
      vote.Topic = static_cast<uint8_t>(t);
      // Favour the first choices a little, as real polls lean.
      int choice = std::min(random.Below(choices), random.Below(choices + 1));
      vote.Choice = static_cast<uint8_t>(1 + std::min(choice, choices - 1));
      vote.Voter.Assign(kSampleCallers[order[static_cast<size_t>(v)]]);
    }
  }
  // Votes arrive over time from all topics, not topic by topic.
  for (size_t i = data.Votes.size() - 1; i > 0; --i) {
    std::swap(data.Votes[i],
              data.Votes[static_cast<size_t>(random.Below(static_cast<int>(i + 1)))]);
  }
  CountVotes(data);
  return data;
}

bool WriteVotingData(const VotingData& data, const std::string& directory) {
  std::ofstream topics(directory + "/PLOVA1.DAT", std::ios::binary | std::ios::trunc);
  // Records go out as their memory image, with no header or count, so the layout of TopicRecord is
  // the file's layout.
  topics.write(reinterpret_cast<const char*>(data.Topics.data()),
               static_cast<std::streamsize>(data.Topics.size() * sizeof(TopicRecord)));
  std::ofstream votes(directory + "/PLOVA2.DAT", std::ios::binary | std::ios::trunc);
  votes.write(reinterpret_cast<const char*>(data.Votes.data()),
              static_cast<std::streamsize>(data.Votes.size() * sizeof(VoteRecord)));
  // Closing flushes what is still buffered, so a failed late write shows in good() as well; a
  // failed open has set the fail state already.
  topics.close();
  votes.close();
  return topics.good() && votes.good();
}

}  // namespace voting_data
