#include "voteedit/deletion_journal.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files/dos_error.h"
#include "tests/voteedit/voting_fixture.h"
#include "voteedit/file_checksum.h"

namespace voteedit_test {
namespace {

using voteedit::DecodeJournal;
using voteedit::DeletionJournal;
using voteedit::EncodeJournal;
using voteedit::FileSum;

// A topic file in the journal's directory and a vote file kept elsewhere.
const DeletionJournal kJournal = {
    voteedit::kJournalVersion,
    {{
        {"PLOVA1.TMP", "PLOVA1.DAT", FileSum{3144, 0x01020304}},
        {"/srv/votes/PLOVA.TMP", "/srv/votes/votes.dat", FileSum{0x1122334455, 0xFFFFFFFF}},
    }}};

TEST(FileChecksumTest, IsTheCrc32OfTheBytesGivenInAnyParts) {
  voteedit::Crc32 whole;
  whole.Add("123456789", 9);
  EXPECT_EQ(whole.Value(), 0xCBF43926u);  // the CRC-32 check value
  voteedit::Crc32 parts;
  parts.Add("1234", 4);
  parts.Add("", 0);
  parts.Add("56789", 5);
  EXPECT_EQ(parts.Value(), whole.Value());
  EXPECT_EQ(voteedit::Crc32().Value(), 0u);
}

TEST(FileChecksumTest, SumsAWholeFileAndTellsAMissingOne) {
  test_support::ScratchDirectory directory;
  test_support::ScopedCurrentDirectory current(directory.Path());
  std::string bytes(200000, 'v');
  // The single different byte makes the checksum depend on the order in which the parts of the
  // file are added.
  bytes[123456] = 'w';
  WriteFileBytes("DATA", bytes);
  FileSum sum;
  ASSERT_EQ(voteedit::SumOfFile("DATA", &sum), 0);
  voteedit::Crc32 crc;
  crc.Add(bytes.data(), bytes.size());
  EXPECT_EQ(sum, (FileSum{bytes.size(), crc.Value()}));
  EXPECT_EQ(voteedit::SumOfFile("MISSING", &sum), platform::kFileNotFound);
}

TEST(DeletionJournalTest, TheLayoutIsFixedAndReadsBack) {
  const std::string bytes = EncodeJournal(kJournal);
  EXPECT_EQ(bytes.substr(0, 12), std::string("PLOVAJNL\x02\x00\x02\x00", 12));
  // The first replacement: its size, its checksum, then the two names with their lengths.
  EXPECT_EQ(bytes.substr(12, 14), std::string("\x48\x0C\0\0\0\0\0\0\x04\x03\x02\x01\x0A\0", 14));
  EXPECT_EQ(bytes.substr(26, 10), "PLOVA1.TMP");
  EXPECT_EQ(bytes.size(), 12u + 2 * 12 + 2 * 4 + 10 + 10 + 20 + 20 + 4);
  EXPECT_EQ(DecodeJournal(bytes), kJournal);
}

// The journal earlier editors wrote: the same layout under version 1, every name an absolute
// path. It still reads, as the version it is.
TEST(DeletionJournalTest, AFirstVersionJournalStillReads) {
  DeletionJournal first = kJournal;
  first.version = 1;
  first.replacements[0] = {"/bbs/plova/PLOVA1.TMP", "/bbs/plova/PLOVA1.DAT", FileSum{3144, 7}};
  const std::string bytes = EncodeJournal(first);
  EXPECT_EQ(bytes.substr(0, 12), std::string("PLOVAJNL\x01\x00\x02\x00", 12));
  EXPECT_EQ(DecodeJournal(bytes), first);
}

TEST(DeletionJournalTest, NothingButAWholeJournalIsOne) {
  const std::string bytes = EncodeJournal(kJournal);
  // Every cut, as a deletion killed while writing it leaves one.
  for (size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(DecodeJournal(bytes.substr(0, size))) << size;
  }
  // Every byte changed.
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string changed = bytes;
    // Flipping one bit guarantees a byte that differs from the original, whatever its value.
    changed[i] = static_cast<char>(changed[i] ^ 0x20);
    EXPECT_FALSE(DecodeJournal(changed)) << i;
  }
  EXPECT_FALSE(DecodeJournal(bytes + '\0'));
  EXPECT_FALSE(DecodeJournal(std::string(bytes.size(), '\0')));
}

// Journals with a correct checksum whose content the layout does not allow, and the edges of
// what it does allow.
TEST(DeletionJournalTest, NamesAreWholeBoundedAndStayInsideTheJournalsDirectory) {
  const struct {
    uint16_t version;
    std::string name;
    bool allowed;
  } cases[] = {
      {2, "PLOVA2.DAT", true},
      {2, "store/votes/v.dat", true},
      {2, "/srv/votes/v.dat", true},
      {2, "../votes/v.dat", false},
      {2, "store/../../v.dat", false},
      {2, "./PLOVA2.DAT", false},
      {2, "store/.", false},
      {2, "store//v.dat", false},
      {2, "store/", false},
      {2, "..", false},
      {2, "", false},
      {2, std::string("/bbs/PLOVA1.TMP\0/etc/passwd", 27), false},
      {2, std::string("PLOVA1.TMP\0", 11), false},
      {2, "/" + std::string(4095, 'a'), false},
      {2, std::string(4095, 'a'), true},
      // Earlier editors wrote absolute paths only.
      {1, "/srv/votes/v.dat", true},
      {1, "PLOVA2.DAT", false},
      // Versions this editor does not know.
      {0, "/srv/votes/v.dat", false},
      {3, "PLOVA2.DAT", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << ", " << c.name);
    DeletionJournal journal = kJournal;
    journal.version = c.version;
    journal.replacements[0] = {"/bbs/PLOVA1.TMP", "/bbs/PLOVA1.DAT", FileSum{}};
    journal.replacements[1].target = c.name;
    EXPECT_EQ(DecodeJournal(EncodeJournal(journal)).has_value(), c.allowed);
  }
  DeletionJournal longest = kJournal;
  for (auto& replacement : longest.replacements) {
    replacement.temporary = "/" + std::string(4094, 't');
    replacement.target = "/" + std::string(4094, 'd');
  }
  EXPECT_EQ(EncodeJournal(longest).size(), voteedit::kMaxJournalSize);
  EXPECT_EQ(DecodeJournal(EncodeJournal(longest)), longest);
}

// What lies in the journal's directory or below it is named relative to it, what lies outside by
// its absolute path; either name leads back to the path.
TEST(DeletionJournalTest, FilesInTheJournalsDirectoryAreNamedRelativeToIt) {
  const struct {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"/bbs/plova/PLOVA1.DAT", "/bbs/plova/", "PLOVA1.DAT"},
      {"/bbs/plova/store/votes/v.dat", "/bbs/plova/", "store/votes/v.dat"},
      {"/srv/votes/v.dat", "/bbs/plova/", "/srv/votes/v.dat"},
      {"/bbs/plova2/PLOVA2.DAT", "/bbs/plova/", "/bbs/plova2/PLOVA2.DAT"},
      {"/bbs/PLOVA2.DAT", "/bbs/plova/", "/bbs/PLOVA2.DAT"},
      {"/PLOVA1.DAT", "/", "PLOVA1.DAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(voteedit::NameInJournal(c.path, c.directory), c.name);
    EXPECT_EQ(voteedit::PathOfName(c.name, c.directory), c.path);
  }
  const DeletionJournal named =
      voteedit::NamedIn({voteedit::kJournalVersion,
                         {{{"/bbs/plova/PLOVA1.TMP", "/bbs/plova/PLOVA1.DAT", FileSum{1, 2}},
                           {"/srv/PLOVA.TMP", "/srv/v.dat", FileSum{3, 4}}}}},
                        "/bbs/plova/");
  EXPECT_EQ(named, (DeletionJournal{voteedit::kJournalVersion,
                                    {{{"PLOVA1.TMP", "PLOVA1.DAT", FileSum{1, 2}},
                                      {"/srv/PLOVA.TMP", "/srv/v.dat", FileSum{3, 4}}}}}));
  EXPECT_EQ(voteedit::ResolvedIn(named, "/mnt/restored/").replacements[0].target,
            "/mnt/restored/PLOVA1.DAT");
  EXPECT_TRUE(DecodeJournal(EncodeJournal(named)));
}

}  // namespace
}  // namespace voteedit_test
