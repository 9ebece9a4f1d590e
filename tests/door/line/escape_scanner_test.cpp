/*
 * Feeds bytes to EscapeScanner and compares the calls its consumer receives with the calls
 * expected. Recorder writes the calls as one line with adjacent pieces joined, so one expectation
 * serves for every way of cutting the input; CallList keeps each call apart and shows the runs
 * themselves. Both carry a kTextRuns constant that picks whole runs or runs with ASCII apart. The
 * scanner holds its state between Scan calls, so a sequence may begin in one write and end in
 * another.
 */
#include "door/line/escape_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/chunkings.h"

namespace door_test {
namespace {

using door::EscapeScanner;
using door::EscapeSequence;
using door::TextRuns;
using namespace std::string_literals;

// The bytes readable: ESC as <ESC>, other bytes outside 20h-7Eh in hex.
std::string Shown(std::string_view bytes) {
  std::string shown;
  for (char byte : bytes) {
    // A char may be signed, and C4h would then be negative and give a wrong index into the digits.
    // As 196 it gives the digits 12 and 4, shown as C4 in angle brackets.
    const uint8_t code = static_cast<uint8_t>(byte);
    if (code == 0x1B) {
      shown += "<ESC>";
    } else if (code < 0x20 || code >= 0x7F) {
      constexpr char kDigits[] = "0123456789ABCDEF";
      shown += {'<', kDigits[code >> 4], kDigits[code & 0x0F], '>'};
    } else {
      shown += byte;
    }
  }
  return shown;
}

// The consumer's calls as a line of text: "text{...}", "control{..}", "bytes{...}" and a finished
// sequence as "esc{intermediates}final" or "csi{parameters}final", with " | " between. Text and
// sequence bytes that arrive in several calls in a row are written as one, so that the line is
// the same however the bytes were cut into writes, and whichever runs of text the consumer wants.
template <TextRuns kRuns>
struct Recorder {
  static constexpr TextRuns kTextRuns = kRuns;
  // References, because a Recorder is built anew for every write while the log and the open kind
  // must last through all of them.
  std::string& log;
  std::string& open;  // the kind of the last call when it was text or sequence bytes

  void Add(const std::string& kind, std::string_view bytes) {
    if (open == kind) {
      // The new bytes go in front of the closing brace: b added to text{a} gives text{ab}.
      log.insert(log.size() - 1, Shown(bytes));
      return;
    }
    Start(kind + "{" + Shown(bytes) + "}");
    // Set only after Start, which clears it; the other way round no run would ever be joined.
    open = kind;
  }
  void Start(const std::string& entry) {
    if (!log.empty()) log += " | ";
    log += entry;
    open.clear();
  }
  void Text(std::string_view run) { Add("text", run); }
  void Control(char byte) { Start("control{" + Shown(std::string_view(&byte, 1)) + "}"); }
  void SequenceBytes(std::string_view bytes) { Add("bytes", bytes); }
  void Sequence(const EscapeSequence& sequence) {
    const bool control = sequence.kind == EscapeSequence::Kind::kControl;
    // A control sequence reports its intermediates among the parameters, as in csi{1 }q, so one of
    // the two fields is empty in either kind.
    EXPECT_TRUE(control ? sequence.intermediates.empty() : sequence.parameters.empty());
    Start((control ? "csi{" + Shown(sequence.parameters) : "esc{" + Shown(sequence.intermediates)) +
          "}" + Shown(std::string_view(&sequence.final_byte, 1)));
  }
};

// What has to survive from one write to the next: the scanner's own state and the kind of entry
// the log ends in.
struct ScannerUnderTest {
  EscapeScanner scanner;
  std::string open;
};

// The chunkings of `bytes` whose calls, as a Recorder writes them, are not `calls`.
template <TextRuns kRuns>
std::string ChunkingsNotCalling(std::string_view bytes, std::string_view calls) {
  return ChunkingsNotGiving<ScannerUnderTest>(
      bytes, calls, [](ScannerUnderTest& scanner, std::string_view chunk, std::string& log) {
        Recorder<kRuns> recorder{log, scanner.open};
        scanner.scanner.Scan(chunk, recorder);
      });
}

struct ScanCase {
  const char* what;
  std::string bytes;
  std::string calls;
};

// Every case is also scanned byte by byte and in two writes cut at every place, and with either
// kind of text runs.
TEST(EscapeScannerTest, TextControlsAndSequencesAsTheConsumerGetsThem) {
  // Where a digit or a letter from A to F follows \x1b, the literal is split, since a hex escape
  // takes in every hex digit after it. Thus \x1b7 would be a single escape and not ESC and 7.
  const ScanCase cases[] = {
      {"text and controls", "ab\r\n\0\tc"s,
       "text{ab} | control{<0D>} | control{<0A>} | control{<00>} | control{<09>} | text{c}"},
      {"pictures, CAN and SUB are controls; 7Fh and high bytes text", "\x01\x18\x1a\x7f\xc4 ",
       "control{<01>} | control{<18>} | control{<1A>} | text{<7F><C4> }"},
      {"a colour between text", "a\x1b[1;33mb",
       "text{a} | bytes{<ESC>[1;33m} | csi{1;33}m | text{b}"},
      {"no parameters", "\x1b[m", "bytes{<ESC>[m} | csi{}m"},
      {"private parameters and an intermediate", "\x1b[?25l\x1b[1 q",
       "bytes{<ESC>[?25l} | csi{?25}l | bytes{<ESC>[1 q} | csi{1 }q"},
      {"\"[\" ends a control sequence", "\x1b[[x", "bytes{<ESC>[[} | csi{}[ | text{x}"},
      {"ESC and a final",
       "\x1b"
       "7\x1b"
       "A",
       "bytes{<ESC>7} | esc{}7 | bytes{<ESC>A} | esc{}A"},
      {"intermediates, then a final", "\x1b(B\x1b (A",
       "bytes{<ESC>(B} | esc{(}B | bytes{<ESC> (A} | esc{ (}A"},
      {"\"[\" after an intermediate is a final", "\x1b([x", "bytes{<ESC>([} | esc{(}[ | text{x}"},
      {"a control after ESC cuts it off", "\x1b\rA", "bytes{<ESC>} | control{<0D>} | text{A}"},
      {"CAN after an intermediate cuts it off", "\x1b(\x18", "bytes{<ESC>(} | control{<18>}"},
      {"7Fh and a high byte after ESC cut it off", "\x1b\x7f\x1b\xc9",
       "bytes{<ESC>} | text{<7F>} | bytes{<ESC>} | text{<C9>}"},
      {"ESC ESC begins again", "\x1b\x1b[1m", "bytes{<ESC><ESC>[1m} | csi{1}m"},
      {"ESC within a control sequence begins a new one", "\x1b[12\x1b[0mx",
       "bytes{<ESC>[12<ESC>[0m} | csi{0}m | text{x}"},
      {"ESC within an escape sequence begins a new one", "\x1b(\x1b[0m",
       "bytes{<ESC>(<ESC>[0m} | csi{0}m"},
      {"controls, CAN, SUB, 7Fh and high bytes belong to a control sequence",
       "\x1b[1\r\n\x18\x1a\x7f\xc4;2mx",
       "bytes{<ESC>[1<0D><0A><18><1A><7F><C4>;2m} | csi{1<0D><0A><18><1A><7F><C4>;2}m | text{x}"},
      {"a control sequence left open", "a\x1b[1;3", "text{a} | bytes{<ESC>[1;3}"},
      {"ESC last", "a\x1b", "text{a} | bytes{<ESC>}"},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChunkingsNotCalling<TextRuns::kWhole>(c.bytes, c.calls), "");
    // The same expectation fits both modes because the Recorder joins neighbouring text calls,
    // wherever the scanner divided them.
    EXPECT_EQ(ChunkingsNotCalling<TextRuns::kAsciiApart>(c.bytes, c.calls), "")
        << "with ASCII apart";
  }
}

// The consumer's calls as they come, nothing joined.
template <TextRuns kRuns>
struct CallList {
  static constexpr TextRuns kTextRuns = kRuns;
  std::vector<std::string> calls;
  void Text(std::string_view run) { calls.push_back("text " + Shown(run)); }
  void Control(char) { calls.push_back("control"); }
  void SequenceBytes(std::string_view bytes) { calls.push_back("bytes " + Shown(bytes)); }
  void Sequence(const EscapeSequence&) { calls.push_back("sequence"); }
};

TEST(EscapeScannerTest, WhatOneWriteHoldsComesInRunsNotByteByByte) {
  const std::string bytes = "text \xC9\xCD \x1b[1;33mmore\r\x1b(Bend";
  EscapeScanner whole_runs;
  CallList<TextRuns::kWhole> whole;
  whole_runs.Scan(bytes, whole);
  const std::vector<std::string> expected_whole = {
      "text text <C9><CD> ", "bytes <ESC>[1;33m", "sequence", "text more", "control",
      "bytes <ESC>(B",       "sequence",          "text end"};
  EXPECT_EQ(whole.calls, expected_whole);

  EscapeScanner apart_runs;
  CallList<TextRuns::kAsciiApart> apart;
  apart_runs.Scan(bytes, apart);
  // Here the text before the colour comes in three calls, since the two high bytes are parted from
  // the ASCII on each side; with whole runs it is one.
  const std::vector<std::string> expected_apart = {
      "text text ", "text <C9><CD>", "text  ",        "bytes <ESC>[1;33m", "sequence",
      "text more",  "control",       "bytes <ESC>(B", "sequence",          "text end"};
  EXPECT_EQ(apart.calls, expected_apart);
}

TEST(EscapeScannerTest, AnOverlongSequenceKeepsItsLimitAndStillEnds) {
  for (const std::string& opening : {"\x1b["s, "\x1b"s}) {
    SCOPED_TRACE(Shown(opening));
    // The filler must be a byte the sequence collects without ending: a digit is a parameter after
    // ESC [, a space an intermediate after ESC alone.
    const char filler = opening.size() == 2 ? '1' : ' ';
    const std::string overlong = opening + std::string(1000, filler);
    // Only the collected part is cut to the limit; the consumer is still handed all 1000 filler
    // bytes as sequence bytes, and the B still ends the sequence.
    const std::string kept(EscapeScanner::kMaxCollected, filler);
    const std::string calls = "bytes{" + Shown(overlong) + "B} | " +
                              (opening.size() == 2 ? "csi{" : "esc{") + kept + "}B | text{x}";
    // Pieces of one byte, of seven, and the whole input at once, the added 2 being the B and the
    // x.
    for (size_t piece : {size_t{1}, size_t{7}, overlong.size() + 2}) {
      SCOPED_TRACE(piece);
      ScannerUnderTest under_test;
      std::string log;
      Recorder<TextRuns::kWhole> recorder{log, under_test.open};
      const std::string bytes = overlong + "Bx";
      for (size_t at = 0; at < bytes.size(); at += piece) {
        under_test.scanner.Scan(std::string_view(bytes).substr(at, piece), recorder);
        EXPECT_LE(under_test.scanner.Collected().size(), EscapeScanner::kMaxCollected);
      }
      EXPECT_EQ(log, calls);
      EXPECT_FALSE(under_test.scanner.InSequence());
    }
  }
}

TEST(EscapeScannerTest, WhatASequenceUnderWayHasKeptSoFar) {
  struct Case {
    std::string bytes;
    bool in_sequence;
    std::string collected;
  };
  // The opening ESC and [ do not count as collected. The final m and the cutting CR both leave the
  // scanner outside a sequence with nothing kept, while a second ESC drops the 12 but begins
  // again.
  const Case cases[] = {
      {"a", false, ""},          {"\x1b", true, ""},        {"\x1b[", true, ""},
      {"\x1b[1;2", true, "1;2"}, {"\x1b( ", true, "( "},    {"\x1b[1;2m", false, ""},
      {"\x1b(\r", false, ""},    {"\x1b[12\x1b", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.bytes));
    EscapeScanner scanner;
    CallList<TextRuns::kWhole> ignored;
    scanner.Scan(c.bytes, ignored);
    EXPECT_EQ(scanner.InSequence(), c.in_sequence);
    EXPECT_EQ(scanner.Collected(), c.collected);
  }
}

}  // namespace
}  // namespace door_test
