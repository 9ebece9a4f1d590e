/*
 * Checks reading and writing text files through buffers of 65536 bytes. The reader gives lines,
 * single characters or blocks of one file, and the tests mix these calls to see that they share
 * one position. The writer holds small texts back until the buffer fills or the file is closed, so
 * the tests close it before comparing the finished contents. Sizes are chosen to fall on, just
 * before or well past the end of a buffer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_error.h"
#include "platform/files/program_exit.h"
#include "platform/files/text_reader.h"
#include "platform/files/text_writer.h"
#include "tests/support/scratch_directory.h"

namespace platform {
namespace {

using test_support::ScratchDirectory;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<std::string> ReadLines(const std::string& path) {
  TextReader reader;
  EXPECT_EQ(reader.Open(path), kNoError);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

struct LinesCase {
  std::string bytes;
  std::vector<std::string> lines;
};

// CR, LF and the pair CR LF each end a line, and the two empty lines in the fourth row come from a
// pair and a lone LF. A last line without an end still counts, while an end at the very end of the
// file starts no further line.
TEST(TextReaderTest, ReadsLinesUpToTheEndOrTheFirstCtrlZ) {
  const LinesCase cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\rtwo", {"one", "two"}},
      {"one\r\n\r\n\nlast", {"one", "", "", "last"}},
      {"text\x1A"
       "after\r\n",
       {"text"}},
      {"one\r\n\x1A\r\ntwo", {"one"}},
      {"\x1A"
       "all hidden",
       {}},
      {"", {}},
  };
  for (const LinesCase& c : cases) {
    ScratchDirectory dir;
    dir.Write("t.txt", c.bytes);
    EXPECT_THAT(ReadLines(dir.File("t.txt")), ElementsAreArray(c.lines)) << c.bytes;
  }
}

// The three characters after the 255th are dropped and do not turn up as a line of their own.
TEST(TextReaderTest, LongLineIsCutAt255AndTheRestSkipped) {
  ScratchDirectory dir;
  dir.Write("t.txt", std::string(255, 'a') + "bcd\r\nnext\r\n");
  EXPECT_THAT(ReadLines(dir.File("t.txt")), ElementsAre(std::string(255, 'a'), "next"));
}

TEST(TextReaderTest, LineEndSplitAcrossTheReadBuffer) {
  // The CR is the last byte of the first buffer load and its LF the first of the next.
  ScratchDirectory dir;
  // 65535 characters and the CR fill the first load exactly. If the LF were then taken for a
  // second line end, an empty line would appear before "y".
  dir.Write("t.txt", std::string(65535, 'x') + "\r\ny\r\n");
  EXPECT_THAT(ReadLines(dir.File("t.txt")), ElementsAre(std::string(255, 'x'), "y"));
}

TEST(TextReaderTest, CharactersThenCtrlZPastTheEnd) {
  ScratchDirectory dir;
  std::string bytes;
  // As 7 is odd, 256 successive values of i give every byte value once, so CR, LF and Ctrl-Z all
  // occur. 70000 bytes also force the buffer to be filled again.
  for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  dir.Write("t.bin", bytes);
  TextReader reader;
  ASSERT_EQ(reader.Open(dir.File("t.bin")), kNoError);
  std::string read;
  for (size_t i = 0; i < bytes.size(); ++i) read.push_back(reader.ReadChar());
  EXPECT_TRUE(read == bytes) << "the characters differ";
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadChar(), kCtrlZ);
  EXPECT_EQ(reader.ReadChar(), kCtrlZ);
  EXPECT_TRUE(reader.AtEnd());
}

// AtEnd looks at the next character without taking it. At the Ctrl-Z it says true, but ReadChar
// can still step over it, and then "b" makes it false again.
TEST(TextReaderTest, CtrlZIsAnOrdinaryCharacterToReadCharButTheEndToAtEnd) {
  ScratchDirectory dir;
  dir.Write("t.txt",
            "a\x1A"
            "b");
  TextReader reader;
  ASSERT_EQ(reader.Open(dir.File("t.txt")), kNoError);
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadChar(), 'a');
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadChar(), kCtrlZ);
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadChar(), 'b');
  EXPECT_TRUE(reader.AtEnd());
}

TEST(TextReaderTest, BlocksGiveEveryByteAndMixWithCharacters) {
  ScratchDirectory dir;
  std::string bytes;
  for (int i = 0; i < 150000; ++i) bytes.push_back(static_cast<char>(i * 13 % 256));
  dir.Write("t.bin", bytes);
  // Blocks smaller than the reader's buffer come through it; blocks as large or larger are read
  // in place whenever the buffer is empty.
  for (size_t block_size : {size_t{5000}, size_t{65536}, size_t{100000}}) {
    SCOPED_TRACE(block_size);
    TextReader reader;
    ASSERT_EQ(reader.Open(dir.File("t.bin")), kNoError);
    // A character read first leaves the buffer partly used, so the first block has to begin with
    // what remains in it.
    std::string read(1, reader.ReadChar());
    std::vector<char> block(block_size);
    // A request for nothing gives 0 and uses nothing up; for a request above zero, 0 means the
    // end.
    EXPECT_EQ(reader.ReadBlock(block.data(), 0), 0u);
    // A block may come back shorter than asked for, so the loop goes by the size returned.
    while (size_t got = reader.ReadBlock(block.data(), block.size())) {
      ASSERT_LE(got, block.size());
      read.append(block.data(), got);
      // At the end of the file ReadChar would give a Ctrl-Z that is not in the file, so it is
      // called only while bytes remain.
      if (read.size() < bytes.size()) read.push_back(reader.ReadChar());
    }
    EXPECT_TRUE(read == bytes) << "the bytes differ";
    EXPECT_EQ(reader.ReadBlock(block.data(), block.size()), 0u);
    EXPECT_EQ(reader.ReadChar(), kCtrlZ);

    // The same straight from the reader's buffer.
    ASSERT_EQ(reader.Open(dir.File("t.bin")), kNoError);
    // Opening the same reader again starts from the first byte.
    read.assign(1, reader.ReadChar());
    EXPECT_TRUE(reader.ReadBuffered(0).empty());
    // The view is appended before the reader is called again, because it points into the reader's
    // buffer.
    for (std::string_view got; !(got = reader.ReadBuffered(block_size)).empty();) {
      ASSERT_LE(got.size(), block_size);
      read.append(got);
      if (read.size() < bytes.size()) read.push_back(reader.ReadChar());
    }
    EXPECT_TRUE(read == bytes) << "the bytes differ";
    EXPECT_EQ(reader.ReadChar(), kCtrlZ);
  }
}

TEST(TextWriterTest, LargeAndSmallWritesKeepTheirOrder) {
  // Texts as large as the buffer go to the file uncopied when nothing is buffered; mixed with
  // characters and small texts the file must still hold everything in order.
  ScratchDirectory dir;
  std::string expected;
  TextWriter writer;
  ASSERT_EQ(writer.Create(dir.File("w.txt")), kNoError);
  const std::string large(70000, 'L');
  const std::string exact(65536, 'E');
  for (std::string_view text : {std::string_view(large), std::string_view("ab"),
                                std::string_view(exact), std::string_view(large)}) {
    ASSERT_EQ(writer.Write(text), kNoError);
    // The dot leaves something in the buffer, so the large text that follows must not reach the
    // file ahead of it.
    ASSERT_EQ(writer.Write("."), kNoError);
    expected.append(text).push_back('.');
  }
  ASSERT_EQ(writer.Close(), kNoError);
  EXPECT_TRUE(dir.Read("w.txt") == expected) << "the bytes differ";
}

TEST(TextReaderTest, OpenFailuresAndReadingAnUnopenedFile) {
  ScratchDirectory dir;
  TextReader reader;
  EXPECT_EQ(reader.Open(dir.File("missing.txt")), kFileNotFound);
  EXPECT_EQ(reader.Open(dir.File("nowhere/missing.txt")), kPathNotFound);
  testing::internal::CaptureStderr();
  // Reading has no error number to return, so using a reader that is not open ends the program;
  // RunProgram turns that into a code to compare. Both opens above failed and left the reader
  // closed.
  EXPECT_EQ(RunProgram([&reader] { reader.ReadChar(); }), kFileNotOpenForInput);
  testing::internal::GetCapturedStderr();
}

TEST(TextWriterTest, WritesTextAsGivenAndLinesWithCrLf) {
  ScratchDirectory dir;
  dir.Write("out.txt", "old contents that are longer");
  TextWriter writer;
  ASSERT_EQ(writer.Create(dir.File("OUT.TXT")), kNoError);
  // A lone LF and a Ctrl-Z are written as they stand; only WriteLine adds CR LF.
  EXPECT_EQ(writer.Write("a\nb"), kNoError);
  EXPECT_EQ(writer.Write("\x1A"), kNoError);
  EXPECT_EQ(writer.WriteLine("line"), kNoError);
  EXPECT_EQ(writer.WriteLine(""), kNoError);
  // The old contents are gone since Create, and the twelve bytes written so far are still in the
  // buffer.
  EXPECT_EQ(dir.Read("out.txt"), "") << "buffered until closed";
  EXPECT_EQ(writer.Close(), kNoError);
  EXPECT_EQ(dir.Read("out.txt"), "a\nb\x1Aline\r\n\r\n");
  EXPECT_THAT(dir.Entries(), ElementsAre("out.txt"));
}

TEST(TextWriterTest, LongOutputPassesThroughTheBufferWhole) {
  ScratchDirectory dir;
  std::string expected;
  TextWriter writer;
  ASSERT_EQ(writer.Create(dir.File("big.txt")), kNoError);
  // Three bytes a turn make 300000, so the buffer is written out several times along the way.
  for (int i = 0; i < 100000; ++i) {
    char c = static_cast<char>('a' + i % 26);
    ASSERT_EQ(writer.Write(std::string_view(&c, 1)), kNoError);
    ASSERT_EQ(writer.Write("--"), kNoError);
    expected += c;
    expected += "--";
  }
  const std::string longer_than_the_buffer(150000, 'z');
  // Longer than two buffers, and written after small texts that may still be waiting in the
  // buffer.
  ASSERT_EQ(writer.Write(longer_than_the_buffer), kNoError);
  expected += longer_than_the_buffer;
  ASSERT_EQ(writer.Close(), kNoError);
  EXPECT_TRUE(dir.Read("big.txt") == expected);
}

TEST(TextWriterTest, ErrorsOfAWriterThatIsNotOpenOrCannotWrite) {
  TextWriter writer;
  EXPECT_EQ(writer.Write("x"), kFileNotOpenForOutput);
  EXPECT_EQ(writer.WriteLine("x"), kFileNotOpenForOutput);
  EXPECT_EQ(writer.Close(), kFileNotOpen);
  // A full disk shows when the buffer is written out.
  ASSERT_EQ(writer.Create("/dev/full"), kNoError);
  // Succeeds because the text only goes into the buffer; /dev/full refuses it when Close writes it
  // out.
  EXPECT_EQ(writer.Write("text"), kNoError);
  EXPECT_EQ(writer.Close(), kDiskFull);
  // A Close that fails still leaves the writer closed, so it can be used for another Create.
  EXPECT_FALSE(writer.IsOpen());
  ScratchDirectory dir;
  EXPECT_EQ(writer.Create(dir.File("nowhere/out.txt")), kPathNotFound);
}

}  // namespace
}  // namespace platform
