/*
 * Edits a Screen, renders it and judges the bytes that come out, either exactly or by their
 * effect. For the effect, the output is fed to a VtReplay and TerminalShows compares the resulting
 * picture with the Screen. A frame after the first is only a difference from what the renderer
 * drew before, so a test must keep one renderer with one replay and feed it the frames in order,
 * leaving none out. The exact comparisons instead pin how short the output is: which cells, cursor
 * moves and colour codes it may contain.
 */
#include "platform/console/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "shared/cp437.h"
#include "tests/support/vt_replay.h"

namespace platform {
namespace {

using test_support::VtReplay;

// The colour reset comes before the clear because many terminals erase with the current
// background; the other way round, leftover colours could fill the blank screen.
const std::string kFullFrameStart = "\x1b[0m\x1b[H\x1b[2J";

// Whether the terminal fed with the renderer's output shows exactly the screen: every glyph,
// every attribute, the cursor and its visibility.
testing::AssertionResult TerminalShows(const VtReplay& terminal, const Screen& screen) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = screen.At(column, row);
      const VtReplay::Cell& shown = terminal.At(column, row);
      // The two sides hold different forms: the screen has a code page 437 byte and a DOS
      // attribute, the replay a Unicode glyph and a pen. Both are brought to a common form here,
      // and the first cell that differs ends the comparison.
      if (shown.glyph != shared::Cp437ToUnicode(cell.character) ||
          VtReplay::DosAttribute(shown.pen) != cell.attribute) {
        return testing::AssertionFailure()
               << "cell " << column << "," << row << ": screen has byte " << int(cell.character)
               << " attribute " << int(cell.attribute) << ", terminal shows U+" << std::hex
               << uint32_t(shown.glyph) << " attribute " << int(VtReplay::DosAttribute(shown.pen));
      }
    }
  }
  // The replay knows nothing of windows, so the screen's cursor is taken in whole-screen
  // coordinates, not relative to its window.
  if (terminal.CursorColumn() != screen.AbsoluteCursorColumn() ||
      terminal.CursorRow() != screen.AbsoluteCursorRow()) {
    return testing::AssertionFailure()
           << "cursor at " << terminal.CursorColumn() << "," << terminal.CursorRow() << ", not "
           << screen.AbsoluteCursorColumn() << "," << screen.AbsoluteCursorRow();
  }
  // Only shown or hidden is compared; which visible shape the cursor has is not checked.
  if (terminal.CursorVisible() != (screen.Shape() != CursorShape::kHidden)) {
    return testing::AssertionFailure() << "cursor visibility differs";
  }
  // The picture can be right even though the replay skipped a sequence, so a single one it did not
  // understand fails the check too.
  if (terminal.Unhandled() != 0) {
    return testing::AssertionFailure() << terminal.Unhandled() << " sequences not understood";
  }
  return testing::AssertionSuccess();
}

// Control bytes in the output that are neither BEL nor the start of a CSI sequence (ESC "["
// parameters, a final byte).
int StrayControlBytes(std::string_view out) {
  int stray = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    uint8_t byte = static_cast<uint8_t>(out[i]);
    if (byte == 0x1B && i + 1 < out.size() && out[i + 1] == '[') {
      // Skips parameter and intermediate bytes, 0x20 to 0x3F. A UTF-8 byte stops the loop whether
      // char is signed (it is negative) or unsigned (it is above 0x3F).
      size_t j = i + 2;
      while (j < out.size() && out[j] >= 0x20 && out[j] <= 0x3F) ++j;
      if (j < out.size() && out[j] >= 0x40 && out[j] <= 0x7E) {
        // Lands on the final byte; the loop's own increment then steps past it.
        i = j;
        continue;
      }
    }
    // An ESC that begins no complete sequence also ends up here and counts, being below 0x20. So
    // do CR and LF: the renderer has to move the cursor by sequences alone. Bytes from 0x80 up
    // pass, since glyphs are sent as UTF-8.
    if ((byte < 0x20 && byte != 0x07) || byte == 0x7F) ++stray;
  }
  return stray;
}

int Count(std::string_view out, char byte) {
  return static_cast<int>(std::count(out.begin(), out.end(), byte));
}

TEST(TerminalRenderer, FirstFrameDrawsEveryByteAsItsGlyphInItsColours) {
  Screen screen;
  for (int i = 0; i < Screen::kColumns * Screen::kRows; ++i) {
    // Every byte and every attribute occurs; 37 is odd, so i * 37 runs through all 256.
    screen.WriteDirect(i % 80 + 1, i / 80 + 1, std::string(1, static_cast<char>(i & 0xFF)),
                       static_cast<uint8_t>(i * 37));
  }
  // Away from the last cell drawn, so the frame has to place the cursor explicitly.
  screen.MoveCursor(17, 9);
  TerminalRenderer renderer;
  std::string out = renderer.Render(screen);
  // The first cell holds byte 0 with attribute 0: black on black, and drawn as a blank.
  EXPECT_TRUE(out.starts_with(kFullFrameStart + "\x1b[0;30;40m ")) << out.substr(0, 30);
  EXPECT_EQ(StrayControlBytes(out), 0);
  // StrayControlBytes lets BEL through, so this count is what catches a cell holding byte 7 that
  // is sent raw instead of as its glyph.
  EXPECT_EQ(Count(out, '\a'), 0);
  VtReplay terminal;
  terminal.Feed(out);
  EXPECT_TRUE(TerminalShows(terminal, screen));
}

TEST(TerminalRenderer, EachFrameBringsTheTerminalUpToTheScreen) {
  struct Step {
    const char* name;
    std::function<void(Screen&)> change;
  } steps[] = {
      {"session layout",
       [](Screen& s) {
         s.SetWindow(1, 1, 80, 24);
         s.ClearWindow();
       }},
      {"coloured text",
       [](Screen& s) {
         s.SetAttribute(0x0B);
         s.Write("Welcome, caller.\r\n");
         s.SetAttribute(0x1E);
         s.Write("yellow on blue \xc9\xcd\xcd\xbb\r\n");
       }},
      {"status line",
       [](Screen& s) {
         s.WriteDirect(1, 25, std::string(80, ' '), 0x5E);
         s.WriteDirect(1, 25, " Node #1", 0x5E);
         s.WriteDirect(10, 25, "\xfa", 0x53);
         s.WriteDirect(73, 25, "45 mins", 0x5E);
       }},
      {"hidden cursor", [](Screen& s) { s.SetCursorShape(CursorShape::kHidden); }},
      {"text up to column 80, then below it",
       [](Screen& s) {
         s.MoveCursor(75, 10);
         s.SetAttribute(0x0C);
         // From column 75, "a" to "f" fill the row up to column 80 and "g" goes to the start of
         // the next one.
         s.Write("abcdefg");
       }},
      {"last cell of the window", [](Screen& s) { s.WriteDirect(80, 24, "Z", 0x8F); }},
      {"scrolling the window",
       [](Screen& s) {
         s.SetAttribute(0x07);
         // Thirty lines in a window of 24 rows force it to scroll, while the status line in row 25
         // lies outside it.
         for (int i = 0; i < 30; ++i) s.Write("line of text\r\n");
       }},
      {"blink off again", [](Screen& s) { s.WriteDirect(80, 24, "Z", 0x0F); }},
      {"clear to end of line",
       [](Screen& s) {
         s.MoveCursor(5, 3);
         s.SetAttribute(0x40);
         s.ClearToEndOfLine();
       }},
      {"cursor shown and moved",
       [](Screen& s) {
         s.SetCursorShape(CursorShape::kUnderline);
         s.MoveCursor(80, 24);
       }},
      {"clear in blue",
       [](Screen& s) {
         s.SetAttribute(0x17);
         s.ClearWindow();
       }},
      {"nothing", [](Screen&) {}},
  };
  // All three live through every step, so the steps build on each other and their order matters.
  // Something left wrong on the terminal by one frame still shows in the later ones.
  Screen screen;
  TerminalRenderer renderer;
  VtReplay terminal;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(screen);
    std::string out = renderer.Render(screen);
    EXPECT_EQ(StrayControlBytes(out), 0);
    terminal.Feed(out);
    EXPECT_TRUE(TerminalShows(terminal, screen));
  }
}

TEST(TerminalRenderer, RandomChangesAreDrawnExactly) {
  // Few attributes and short texts, so that cells between changes are often redrawn instead of
  // skipped, and writes often end in column 80.
  const uint8_t attributes[] = {0x07, 0x07, 0x0F, 0x1E, 0x9C, 0x70};
  // A fixed seed makes a failure repeatable: with the same standard library, the frame number
  // reported leads to the same changes again.
  std::mt19937 random(20240611);
  // Both ends are included, so pick(0, 9) == 0 holds in about one of ten calls.
  auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
  Screen screen;
  TerminalRenderer renderer;
  VtReplay terminal;
  for (int frame = 0; frame < 400; ++frame) {
    for (int change = pick(0, 6); change > 0; --change) {
      std::string text(pick(1, 6), '\0');
      for (char& c : text) c = static_cast<char>(pick(0, 255));
      screen.WriteDirect(pick(1, 80), pick(1, 25), text, attributes[pick(0, 5)]);
    }
    screen.MoveCursor(pick(1, 80), pick(1, 25));
    if (pick(0, 9) == 0) {
      screen.SetCursorShape(pick(0, 1) ? CursorShape::kHidden : CursorShape::kUnderline);
    }
    // About 8 of the 400 frames are full redraws, which mixes them with the frames that carry
    // differences.
    if (pick(0, 49) == 0) renderer.Invalidate();
    terminal.Feed(renderer.Render(screen));
    // Stops at the first bad frame, since the frames after it start from a picture that is already
    // wrong.
    ASSERT_TRUE(TerminalShows(terminal, screen)) << "frame " << frame;
  }
}

TEST(TerminalRenderer, LaterFramesCarryOnlyTheChangedCells) {
  struct Change {
    int column, row;
    const char* text;
    // The default is the colour in force after the first frame, so the expected strings hold no
    // colour codes.
    uint8_t attribute = 0x07;
  };
  // The expected bytes show how the renderer saves output. With "a" in column 10 the cursor is in
  // 11, so reaching column 30 takes a move of 19. A one-cell gap is cheaper to redraw (one blank)
  // than to jump over (three bytes), unless its colours differ. After column 80 the next position
  // is given absolutely, because terminals differ in where the cursor stands then.
  struct Case {
    const char* name;
    std::vector<Change> before;  // drawn in the first frame
    std::vector<Change> changes;
    std::string expected;  // the cursor stays at the top left
  } cases[] = {
      {"nothing", {}, {}, ""},
      {"one cell", {}, {{40, 10, "X"}}, "\x1b[10;40HX\x1b[H"},
      {"a run", {}, {{40, 10, "XYZ"}}, "\x1b[10;40HXYZ\x1b[H"},
      {"a short gap is redrawn", {}, {{10, 5, "a"}, {12, 5, "b"}}, "\x1b[5;10Ha b\x1b[H"},
      {"a long gap is skipped", {}, {{10, 5, "a"}, {30, 5, "b"}}, "\x1b[5;10Ha\x1b[19Cb\x1b[H"},
      {"a gap in other colours is skipped",
       {{11, 5, " ", 0x1E}},
       {{10, 5, "a"}, {12, 5, "b"}},
       "\x1b[5;10Ha\x1b[Cb\x1b[H"},
      {"two rows", {}, {{1, 2, "a"}, {1, 3, "b"}}, "\x1b[2Ha\x1b[3Hb\x1b[H"},
      {"column 80, then the next row",
       {},
       {{80, 2, "a"}, {1, 3, "b"}},
       "\x1b[2;80Ha\x1b[3Hb\x1b[H"},
      {"the cursor's own cell", {}, {{1, 1, "a"}}, "a\x1b[H"},
      {"a glyph", {}, {{5, 1, "\xdb"}}, "\x1b[4C\xe2\x96\x88\x1b[H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    TerminalRenderer renderer;
    for (const Change& change : c.before) {
      screen.WriteDirect(change.column, change.row, change.text, change.attribute);
    }
    // The output is dropped; the call is needed so that the renderer takes this picture as already
    // drawn and the next frame holds just the changes.
    renderer.Render(screen);
    // The first frame ends in light grey (the last cell's colour).
    for (const Change& change : c.changes) {
      screen.WriteDirect(change.column, change.row, change.text, change.attribute);
    }
    EXPECT_EQ(renderer.Render(screen), c.expected);
  }
}

TEST(TerminalRenderer, ColourChangesNameOnlyWhatChanged) {
  struct Case {
    uint8_t from, to;
    // DOS and ANSI number colours with red and blue swapped: DOS 1 is blue, ANSI 34. For 0xDA, the
    // low digit A is bright green (92), bits 4 to 6 give 5, magenta (45), and bit 7 is blink (5).
    // Parts equal to the previous attribute are left out, so 0x5E to 0x0E names the background
    // alone.
    std::string sgr;
  } cases[] = {
      {0x07, 0x07, ""},         {0x07, 0x0F, "\x1b[97m"},    {0x07, 0x01, "\x1b[34m"},
      {0x07, 0x06, "\x1b[33m"}, {0x07, 0x03, "\x1b[36m"},    {0x07, 0x0C, "\x1b[91m"},
      {0x07, 0x08, "\x1b[90m"}, {0x07, 0x40, "\x1b[30;41m"}, {0x07, 0x1E, "\x1b[93;44m"},
      {0x07, 0x67, "\x1b[43m"}, {0x07, 0x87, "\x1b[5m"},     {0x07, 0xDA, "\x1b[92;45;5m"},
      {0x8F, 0x0F, "\x1b[25m"}, {0x5E, 0x0E, "\x1b[40m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.from) << " to " << int(c.to));
    Screen screen;
    TerminalRenderer renderer;
    renderer.Render(screen);
    screen.WriteDirect(1, 1, "A", c.from);
    renderer.Render(screen);
    // Another letter in the same cell, so that it is redrawn even when both attributes are equal.
    // The cursor already stands there, hence no move before the "B".
    screen.WriteDirect(1, 1, "B", c.to);
    EXPECT_EQ(renderer.Render(screen), c.sgr + "B\x1b[H");
  }
}

TEST(TerminalRenderer, CursorFollowsTheWindowAndItsShape) {
  Screen screen;
  TerminalRenderer renderer;
  std::string first = renderer.Render(screen);
  // The cursor is put in its place first and shown last.
  EXPECT_TRUE(first.ends_with("\x1b[H\x1b[?25h"));

  screen.SetWindow(11, 5, 60, 20);
  screen.MoveCursor(10, 5);  // screen column 20, row 9
  // Window column 10 in a window starting at 11 is 11 + 10 - 1 = 20; the row is 5 + 5 - 1 = 9.
  EXPECT_EQ(renderer.Render(screen), "\x1b[9;20H");
  screen.SetCursorShape(CursorShape::kHidden);
  EXPECT_EQ(renderer.Render(screen), "\x1b[?25l");
  screen.MoveCursor(14, 5);
  // A hidden cursor is still moved, from screen column 20 to 24, so showing it later needs no move
  // of its own.
  EXPECT_EQ(renderer.Render(screen), "\x1b[4C");
  screen.SetCursorShape(CursorShape::kUnderline);
  EXPECT_EQ(renderer.Render(screen), "\x1b[?25h");
}

TEST(TerminalRenderer, BellsRingOncePerFrame) {
  Screen screen;
  TerminalRenderer renderer;
  renderer.Render(screen);
  screen.Write("\a\a\a");
  std::string out = renderer.Render(screen);
  EXPECT_EQ(out, "\a");
  // The frame that rings the bell uses it up; an unchanged screen then yields nothing at all.
  EXPECT_EQ(renderer.Render(screen), "");
  screen.Write("x\a");
  out = renderer.Render(screen);
  // Counted rather than compared exactly, which leaves open where in the frame the bell stands.
  EXPECT_EQ(Count(out, '\a'), 1);
  EXPECT_EQ(StrayControlBytes(out), 0);
}

TEST(TerminalRenderer, InvalidateRedrawsEverything) {
  Screen screen;
  screen.Write("kept on screen");
  screen.SetCursorShape(CursorShape::kHidden);
  TerminalRenderer renderer;
  renderer.Render(screen);
  renderer.Invalidate();
  std::string out = renderer.Render(screen);
  EXPECT_TRUE(out.starts_with(kFullFrameStart));
  VtReplay fresh;
  // Stands for a terminal whose contents the renderer does not know: old text and a red pen. The
  // frame has to overcome both, and leave the cursor hidden, without the first frame ever having
  // been fed here.
  fresh.Feed("\x1b[31mstale text");
  fresh.Feed(out);
  EXPECT_TRUE(TerminalShows(fresh, screen));
}

}  // namespace
}  // namespace platform
