// The PC's 80x25 colour text screen, kept as cells in memory: a CP437 byte and an attribute per
// cell (bits 0-3 foreground, 4-6 background, 7 blink), a text window, the current attribute and
// the cursor. Everything a program shows acts on these cells; the terminal renderer only draws
// them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

enum class CursorShape { kUnderline, kHidden };

class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // A blank screen in light grey on black, the window the whole screen, the cursor top left.
  Screen();

  // The text window, in absolute 1-based screen coordinates, both corners included. A window
  // that does not fit the screen, or whose right edge lies left of its left edge (bottom above
  // top), is ignored. Setting it puts the cursor at its top left.
  void SetWindow(int left, int top, int right, int bottom);
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }

  uint8_t Attribute() const { return attribute_; }
  void SetAttribute(uint8_t attribute) { attribute_ = attribute; }
  // Foreground 0-15, plus 128 for blink (bits 0-3 and 7); the background stays.
  void SetForeground(uint8_t colour);
  // Background 0-7 (bits 4-6); foreground and blink stay.
  void SetBackground(uint8_t colour);

  // The cursor, 1-based and relative to the window, column first.
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  // A position outside the window leaves the cursor where it is.
  void MoveCursor(int column, int row);

  // One byte as the console writes it: BEL rings, BS moves left (not past the window's edge),
  // CR returns to column 1, LF moves down and scrolls the window up on its last row; every other
  // byte is shown at the cursor in the current attribute and the cursor moves right, wrapping at
  // the window's right edge (and scrolling at its bottom).
  void Write(char byte);
  void Write(std::string_view bytes);
  // Write of bytes none of which acts (no BEL, BS, CR or LF), without looking at them: for a
  // writer that has found its runs of text itself, such as an emulation.
  void WriteShown(std::string_view bytes);

  // Fills the window with blanks in the current attribute; the cursor goes to its top left.
  void ClearWindow();
  // Blanks from the cursor to the window's right edge, in the current attribute.
  void ClearToEndOfLine();
  // Scrolls the window up by one row, a blank row in the current attribute at its bottom.
  void ScrollUp();

  // Writes straight into screen memory: the text from an absolute column and row on, each
  // character with `attribute`, ignoring window and cursor; what falls beyond column 80 of the
  // row is left out.
  void WriteDirect(int column, int row, std::string_view text, uint8_t attribute);

  // The cell at an absolute 1-based column and row.
  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
  // The cursor in absolute screen coordinates.
  int AbsoluteCursorColumn() const { return left_ + column_ - 1; }
  int AbsoluteCursorRow() const { return top_ + row_ - 1; }

  CursorShape Shape() const { return shape_; }
  void SetCursorShape(CursorShape shape) { shape_ = shape; }

  // BEL bytes written since the last call; the renderer turns them into the terminal's bell.
  int TakeBells();

 private:
  // The cells of a row lie next to each other; the rows lie in the order row_order_ gives.
  size_t Index(int column, int row) const {
    return static_cast<size_t>(row_order_[row - 1]) * kColumns + column - 1;
  }
  Cell& CellAt(int column, int row) { return cells_[Index(column, row)]; }
  int WindowWidth() const { return right_ - left_ + 1; }
  int WindowHeight() const { return bottom_ - top_ + 1; }
  void LineFeed();
  // What BEL, BS, CR and LF do.
  void Act(char byte);
  // Fills columns left..right of an absolute row with blanks in the current attribute.
  void BlankRow(int row, int left, int right);

  std::array<Cell, kColumns * kRows> cells_;
  // Where each screen row's cells are kept: scrolling the full width moves rows in this order
  // instead of their cells.
  std::array<uint8_t, kRows> row_order_ = [] {
    std::array<uint8_t, kRows> order{};
    for (int row = 0; row < kRows; ++row) order[row] = static_cast<uint8_t>(row);
    return order;
  }();
  int left_ = 1, top_ = 1, right_ = kColumns, bottom_ = kRows;
  int column_ = 1, row_ = 1;
  uint8_t attribute_ = 0x07;
  CursorShape shape_ = CursorShape::kUnderline;
  int bells_ = 0;
};

}  // namespace platform
