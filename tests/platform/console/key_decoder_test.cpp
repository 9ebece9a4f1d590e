/*
 * Feeds terminal byte sequences to KeyDecoder and compares the key bytes that come out with a
 * table. Feed takes bytes with the time they came and appends finished keys to a string; an
 * unfinished sequence is held until more bytes, the time-out or Finish settles it. The table is
 * run in three ways, whole, byte by byte and closed by Finish, and all must give the same keys.
 * The later tests fix the exact moment of the time-out, the deadline that callers wait for and
 * what Reset throws away.
 */
#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// An extended key is two bytes, a NUL and then the scan code, so Ext(0x48) is 00 48. The braces
// build the string from single characters; a C string would end at the NUL. Codes above 0x7F, such
// as 0x85, need the cast to fit a char.
std::string Ext(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

// Both texts are std::string because either may hold a NUL, which has to count as a byte and not
// as the end.
struct DecodeCase {
  const char* name;
  std::string input;
  std::string keys;
};

// Every input is complete: once time has passed after it, exactly `keys` has come out.
const std::vector<DecodeCase> kCases = {
    {"plain characters", "aZ9 ~", "aZ9 ~"},
    {"Enter is CR", "\r", "\r"},
    {"Ctrl-J stays LF", "\n", "\n"},
    {"terminal Backspace (DEL) is BS", "\x7f", "\b"},
    {"BS stays BS", "\b", "\b"},
    {"Ctrl-C is a byte", "\x03", "\x03"},
    {"NUL is Ctrl-2", std::string(1, '\0'), Ext(0x03)},
    {"bytes that are no UTF-8 dropped",
     "a\x80\xc1\xff"
     "b",
     "ab"},
    {"UTF-8 letters", "\xc3\xbc\xc3\xa9", "\x81\x82"},
    {"UTF-8 one half", "\xc2\xbd", "\xab"},
    {"UTF-8 full block", "\xe2\x96\x88", "\xdb"},
    {"UTF-8 no-break space", "\xc2\xa0", "\xff"},
    {"UTF-8 beyond the PC characters dropped", "a\xe2\x82\xac\xf0\x9f\x98\x80\142", "ab"},
    {"UTF-8 C1 control dropped", "\xc2\x9b", ""},
    {"UTF-8 picture of a control byte dropped", "\xe2\x98\xba", ""},
    {"UTF-8 cut short dropped", "\303a\xe2\x96\r", "a\r"},
    {"UTF-8 lead at the end dropped", "\xc3", ""},
    {"an overlong é dropped, as on a caller's line", "Jos\xe0\x83\xa9", "Jos"},
    {"José", "Jos\xc3\xa9", "Jos\x82"},
    {"UTF-8 cut short by an escape sequence", "\xc3\x1b[A", Ext(0x48)},
    {"F1 SS3", "\x1bOP", Ext(0x3B)},
    {"F1 VT220", "\x1b[11~", Ext(0x3B)},
    {"F1 Linux", "\x1b[[A", Ext(0x3B)},
    {"F4 SS3", "\x1bOS", Ext(0x3E)},
    {"F5 VT220", "\x1b[15~", Ext(0x3F)},
    {"F5 Linux", "\x1b[[E", Ext(0x3F)},
    {"F6", "\x1b[17~", Ext(0x40)},
    {"F10", "\x1b[21~", Ext(0x44)},
    {"F11", "\x1b[23~", Ext(0x85)},
    {"F12", "\x1b[24~", Ext(0x86)},
    {"Shift-F1 xterm", "\x1b[1;2P", Ext(0x54)},
    {"Shift-F1 older xterm", "\x1bO2P", Ext(0x54)},
    {"Ctrl-F1", "\x1b[1;5P", Ext(0x5E)},
    {"Alt-F1", "\x1b[1;3P", Ext(0x68)},
    {"Shift-F10", "\x1b[21;2~", Ext(0x5D)},
    {"Ctrl-F10", "\x1b[21;5~", Ext(0x67)},
    {"Alt-F10", "\x1b[21;3~", Ext(0x71)},
    {"Ctrl-Alt-F5 reads as Alt", "\x1b[15;7~", Ext(0x6C)},
    {"Shift-Ctrl-F2 reads as Ctrl", "\x1b[1;6Q", Ext(0x5F)},
    {"Shift-F12", "\x1b[24;2~", Ext(0x88)},
    {"Linux Shift-F3 (F13)", "\x1b[25~", Ext(0x56)},
    {"Linux Shift-F10 (F20)", "\x1b[34~", Ext(0x5D)},
    {"Up CSI", "\x1b[A", Ext(0x48)},
    {"Up SS3", "\x1bOA", Ext(0x48)},
    {"Down", "\x1b[B", Ext(0x50)},
    {"Left", "\x1bOD", Ext(0x4B)},
    {"Right", "\x1b[C", Ext(0x4D)},
    {"Shift-Up is Up", "\x1b[1;2A", Ext(0x48)},
    {"Ctrl-Left", "\x1b[1;5D", Ext(0x73)},
    {"Ctrl-Right", "\x1b[1;5C", Ext(0x74)},
    {"Alt-Down", "\x1b[1;3B", Ext(0xA0)},
    {"Home CSI", "\x1b[H", Ext(0x47)},
    {"Home SS3", "\x1bOH", Ext(0x47)},
    {"Home VT220", "\x1b[1~", Ext(0x47)},
    {"End CSI", "\x1b[F", Ext(0x4F)},
    {"End VT220", "\x1b[4~", Ext(0x4F)},
    {"Ctrl-End", "\x1b[1;5F", Ext(0x75)},
    {"Ins", "\x1b[2~", Ext(0x52)},
    {"Del", "\x1b[3~", Ext(0x53)},
    {"PgUp", "\x1b[5~", Ext(0x49)},
    {"PgDn", "\x1b[6~", Ext(0x51)},
    {"Ctrl-PgUp", "\x1b[5;5~", Ext(0x84)},
    {"Ctrl-Del", "\x1b[3;5~", Ext(0x93)},
    {"Shift-Tab", "\x1b[Z", Ext(0x0F)},
    {"Alt-C", "\033c", Ext(0x2E)},
    {"Alt-Shift-C", "\033C", Ext(0x2E)},
    {"Alt-H", "\x1bh", Ext(0x23)},
    {"Alt-Q", "\x1bq", Ext(0x10)},
    {"Alt-P", "\x1bp", Ext(0x19)},
    {"Alt-A", "\033a", Ext(0x1E)},
    {"Alt-L", "\x1bl", Ext(0x26)},
    {"Alt-Z", "\x1bz", Ext(0x2C)},
    {"Alt-M", "\x1bm", Ext(0x32)},
    {"Alt-1", "\0331", Ext(0x78)},
    {"Alt-0", "\0330", Ext(0x81)},
    {"Alt-=", "\x1b=", Ext(0x83)},
    {"Alt-O (ESC O alone)", "\x1bO", Ext(0x18)},
    {"keypad 0 in application mode", "\x1bOp", "0"},
    {"keypad Enter in application mode", "\x1bOM", "\r"},
    {"lone ESC", "\x1b", "\x1b"},
    {"two lone ESCs", "\x1b\x1b", "\x1b\x1b"},
    {"ESC then a sequence", "\x1b\x1b[A", "\x1b" + Ext(0x48)},
    {"ESC then Enter", "\x1b\r", "\x1b\r"},
    {"ESC then a character that is no Alt key", "\x1b!", "\x1b!"},
    {"keys around a sequence", "a\x1b[Bb", "a" + Ext(0x50) + "b"},
    {"two sequences", "\x1bOP\x1b[24~", Ext(0x3B) + Ext(0x86)},
    {"unknown CSI dropped whole", "x\x1b[99~y", "xy"},
    {"unknown modifier dropped whole", "\x1b[1;9P", ""},
    {"bracketed-paste marker dropped whole", "\x1b[200~", ""},
    {"private CSI dropped whole", "\x1b[?1;2c", ""},
    {"unknown SS3 dropped whole", "\x1bOz", ""},
    {"unknown Linux key dropped whole", "\x1b[[Z", ""},
    {"overlong sequence dropped whole", "\x1b[" + std::string(40, '1') + "~a", "a"},
    {"ESC [ alone dropped", "\x1b[", ""},
    {"sequence cut by a control byte", "\x1b[1\r", "\r"},
    {"sequence cut by ESC", "\x1b[1;\x1b[A", Ext(0x48)},
};

// Lets the time-out pass by feeding no bytes at a later time. `keys` is a copy, so the caller's
// string stays as it was while the decoder itself does move on; the full result is only in the
// return value.
std::string Settled(KeyDecoder& decoder, std::string keys, uint64_t now) {
  decoder.Feed("", now + KeyDecoder::kSequenceTimeoutMs, keys);
  return keys;
}

TEST(KeyDecoderTest, DecodesWholeAndBytewise) {
  for (const DecodeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    KeyDecoder whole;
    std::string keys;
    // The whole input carries one time stamp, so no gap inside it can split a sequence.
    whole.Feed(c.input, 1000, keys);
    EXPECT_EQ(Settled(whole, keys, 1000), c.keys);
    // Nothing may stay held after the time-out, or the next key typed would be taken as the rest
    // of an old sequence.
    EXPECT_FALSE(whole.Waiting());

    // Byte by byte, each within the time-out of the one before.
    KeyDecoder bytewise;
    keys.clear();
    uint64_t now = 1000;
    // The view has an explicit length of one, so a NUL is fed like any other byte. The time moves
    // on by 1 ms a byte, and after the loop `now` is 1 ms past the last one, which puts the
    // settling time safely beyond the deadline.
    for (char byte : c.input) bytewise.Feed(std::string_view(&byte, 1), now++, keys);
    EXPECT_EQ(Settled(bytewise, keys, now), c.keys);

    // Finish settles at once, as at the end of the input.
    KeyDecoder finished;
    keys.clear();
    finished.Feed(c.input, 1000, keys);
    // No time passes here: a held ESC must come out as a key, and a cut sequence such as ESC [
    // must vanish, without a further Feed.
    finished.Finish(keys);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(KeyDecoderTest, AGapAtTheTimeOutSplitsTheSequence) {
  struct TimedCase {
    uint64_t gap_ms;
    std::string keys;
  };
  // The limit itself counts as too late. One millisecond less still joins ESC and "[A" to the Up
  // key, 00 48; at exactly the time-out the ESC stands alone and "[A" is two plain characters.
  for (const TimedCase& c : {TimedCase{KeyDecoder::kSequenceTimeoutMs - 1, Ext(0x48)},
                             TimedCase{KeyDecoder::kSequenceTimeoutMs, "\x1b[A"}}) {
    SCOPED_TRACE(c.gap_ms);
    KeyDecoder decoder;
    std::string keys;
    decoder.Feed("\x1b", 500, keys);
    // No empty Feed comes in between, so this call must first settle the held ESC by its own time
    // stamp and only then decode the new bytes.
    decoder.Feed("[A", 500 + c.gap_ms, keys);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(KeyDecoderTest, DeadlineFollowsTheLastByte) {
  KeyDecoder decoder;
  std::string keys;
  EXPECT_EQ(decoder.Deadline(), kNoDeadline);
  decoder.Feed("\x1b", 100, keys);
  EXPECT_EQ(decoder.Deadline(), 100 + KeyDecoder::kSequenceTimeoutMs);
  decoder.Feed("[1", 120, keys);
  // The time-out runs from the latest byte, not from the ESC, so a slow line has the full time for
  // each byte. The check at 149 needs a time-out of at least 30 ms, as 149 must lie before 120
  // plus the time-out.
  EXPECT_EQ(decoder.Deadline(), 120 + KeyDecoder::kSequenceTimeoutMs);
  // Time passing short of the deadline settles nothing.
  decoder.Feed("", 149, keys);
  EXPECT_TRUE(decoder.Waiting());
  decoder.Feed("~", 149, keys);
  // The "~" completes ESC [ 1 ~, which is Home. A complete sequence comes out at once and leaves
  // no deadline behind.
  EXPECT_EQ(keys, Ext(0x47));
  EXPECT_EQ(decoder.Deadline(), kNoDeadline);
}

TEST(KeyDecoderTest, ResetForgetsAHeldSequence) {
  KeyDecoder decoder;
  std::string keys;
  decoder.Feed("\x1b[2", 0, keys);
  decoder.Reset();
  // Without the Reset the "x" would arrive 1 ms after ESC [ 2, well within the time-out, and be
  // taken as part of that sequence.
  decoder.Feed("x", 1, keys);
  EXPECT_EQ(keys, "x");
}

}  // namespace
}  // namespace platform
