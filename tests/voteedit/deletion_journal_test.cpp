/*
 * Checks the checksum code against known values, then the journal's layout: a journal must encode
 * to fixed bytes and read back equal, and a cut, altered, lengthened or disallowed one must be
 * refused.
 */
#include "voteedit/deletion_journal.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_error.h"
#include "tests/voteedit/voting_fixture.h"
#include "voteedit/file_checksum.h"

namespace voteedit_test {
namespace {

using voteedit::DecodeJournal;
using voteedit::DeletionJournal;
using voteedit::EncodeJournal;
using voteedit::FileSum;

// The second size needs more than 32 bits and its checksum has every bit set, so a field stored
// too narrow would not read back equal.
const DeletionJournal kJournal = {{{
    {"/bbs/plova/PLOVA1.TMP", "/bbs/plova/PLOVA1.DAT", FileSum{3144, 0x01020304}},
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
  // The explicit length is needed, because a string made from the literal alone would end at its
  // first NUL.
  EXPECT_EQ(bytes.substr(0, 12), std::string("PLOVAJNL\x01\x00\x02\x00", 12));
  // The first replacement: its size, its checksum, then the two paths with their lengths.
  EXPECT_EQ(bytes.substr(12, 14), std::string("\x48\x0C\0\0\0\0\0\0\x04\x03\x02\x01\x15\0", 14));
  // In the bytes just compared, 3144 is 0x0C48, stored low byte first as 48 0C, and 0x15 is 21,
  // the length of this path.
  EXPECT_EQ(bytes.substr(26, 21), "/bbs/plova/PLOVA1.TMP");
  // After the 12 leading bytes, each replacement takes 8 for its size, 4 for its checksum and 2
  // for each path length. With the four paths and 4 closing bytes that makes 130.
  EXPECT_EQ(bytes.size(), 12u + 2 * 12 + 2 * 4 + 21 + 21 + 20 + 20 + 4);
  EXPECT_EQ(DecodeJournal(bytes), kJournal);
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

// Journals with a correct checksum whose content the layout does not allow.
TEST(DeletionJournalTest, PathsMustBeAbsoluteWholeAndBounded) {
  // The NUL case passes its length, 15 + 1 + 11, to keep what follows the NUL. The long path has
  // 4096 characters, one more than the longest accepted below.
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"relative", "PLOVA1.TMP"},
      {"empty", ""},
      {"with a NUL", std::string("/bbs/PLOVA1.TMP\0/etc/passwd", 27)},
      {"too long", "/" + std::string(4095, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeletionJournal journal = kJournal;
    journal.replacements[1].target = c.path;
    EXPECT_FALSE(DecodeJournal(EncodeJournal(journal)));
  }
  DeletionJournal longest = kJournal;
  for (auto& replacement : longest.replacements) {
    replacement.temporary = "/" + std::string(4094, 't');
    replacement.target = "/" + std::string(4094, 'd');
  }
  // All four paths are at their limit of 4095, so the size is 48 + 4 * 4095 = 16428, and the
  // constant must match it exactly.
  EXPECT_EQ(EncodeJournal(longest).size(), voteedit::kMaxJournalSize);
  EXPECT_EQ(DecodeJournal(EncodeJournal(longest)), longest);
}

}  // namespace
}  // namespace voteedit_test
