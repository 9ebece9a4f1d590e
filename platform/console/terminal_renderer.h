// Draws a Screen on an ANSI (xterm-like) terminal: the 80x25 cells at the terminal's top left,
// each as its PC glyph in UTF-8, the DOS colours as SGR colours (30-37 and 90-97 foreground,
// 40-47 background, 5 blink). The renderer only produces bytes; the console writes them. It keeps
// a copy of what it last drew, so that later frames carry only what changed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/console/screen.h"

namespace platform {

class TerminalRenderer {
 public:
  // The bytes that bring the terminal up to the screen: the whole picture on the first call and
  // after Invalidate, afterwards only the cells that changed since the last call; then the
  // cursor at the screen's cursor, shown or hidden by its shape, and one BEL when the screen has
  // rung since the last call (the bells are taken from the screen). Nothing changed: nothing.
  std::string Render(Screen& screen);

  // The terminal's picture and modes are no longer known (it was resized, or something else
  // wrote to it): the next Render draws everything.
  void Invalidate();

 private:
  static constexpr int kUnknown = -1;
  static constexpr int kCells = Screen::kColumns * Screen::kRows;

  void DrawAll(const Screen& screen, std::string& out);
  void DrawChanges(const Screen& screen, std::string& out);
  void PlaceCursor(const Screen& screen, std::string& out);
  // Whether redrawing the unchanged cells from the terminal's cursor up to `column` of its row
  // costs fewer bytes than moving the cursor there.
  bool RedrawIsShorterThanMove(const Screen& screen, int column, int row) const;
  void MoveTo(int column, int row, std::string& out);
  void SetPen(uint8_t attribute, std::string& out);
  void PutCell(int column, int row, const Cell& cell, std::string& out);

  // What the terminal is known to show, and the state it is known to be in (kUnknown where it
  // is not known). After a glyph in column 80 the column is unknown: terminals differ in where
  // they keep the cursor there.
  std::array<Cell, kCells> drawn_;
  bool drawn_valid_ = false;
  int column_ = kUnknown;
  int row_ = kUnknown;
  int pen_ = kUnknown;  // the attribute that the terminal's SGR state shows
  int cursor_visible_ = kUnknown;
};

}  // namespace platform
