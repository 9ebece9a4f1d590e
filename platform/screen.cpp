/*
 * Keeps a text screen in memory as cells of character and attribute, and writes to it through a
 * window. The cursor counts from 1 inside the window and stays within it after each write: passing
 * the right edge wraps at once, and a line feed on the last row scrolls the window. Write obeys
 * four control bytes and uses the current attribute, while WriteDirect ignores window, cursor and
 * control bytes and takes its own attribute.
 */
#include "platform/screen.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr char kBell = 0x07;
constexpr char kBackspace = 0x08;
constexpr char kLineFeed = 0x0A;
constexpr char kCarriageReturn = 0x0D;

// The bytes that Write acts on instead of showing them.
constexpr std::array<bool, 256> BuildActingBytes() {
  std::array<bool, 256> acting{};
  for (char byte : {kBell, kBackspace, kLineFeed, kCarriageReturn}) {
    acting[static_cast<uint8_t>(byte)] = true;
  }
  return acting;
}

constexpr std::array<bool, 256> kActingBytes = BuildActingBytes();

bool Acts(char byte) {
  // A char from 0x80 up may be negative; the cast keeps the index within 0 to 255.
  return kActingBytes[static_cast<uint8_t>(byte)];
}

}  // namespace

Screen::Screen() = default;

void Screen::SetWindow(int left, int top, int right, int bottom) {
  // A window that does not fit is ignored whole: the old window and its cursor stay.
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || left > right || top > bottom) {
    return;
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  column_ = 1;
  row_ = 1;
}

void Screen::SetForeground(uint8_t colour) {
  // Keeps the three background bits and takes the top bit from `colour`: 0x17 with colour 0x8E
  // becomes 0x9E.
  attribute_ = static_cast<uint8_t>((attribute_ & 0x70) | (colour & 0x8F));
}

void Screen::SetBackground(uint8_t colour) {
  // Only three bits of `colour` count: 0x9E with colour 0x0C becomes 0xCE, the top bit untouched.
  attribute_ = static_cast<uint8_t>((attribute_ & 0x8F) | ((colour & 0x07) << 4));
}

void Screen::MoveCursor(int column, int row) {
  if (column < 1 || row < 1 || column > WindowWidth() || row > WindowHeight()) return;
  column_ = column;
  row_ = row;
}

void Screen::Write(char byte) {
  if (Acts(byte)) {
    Write(std::string_view(&byte, 1));
    return;
  }
  // Text written one byte per call is common (the pipe-code writer does it): no run search.
  CellAt(AbsoluteCursorColumn(), AbsoluteCursorRow()) =
      Cell{static_cast<uint8_t>(byte), attribute_};
  if (++column_ > WindowWidth()) {
    column_ = 1;
    LineFeed();
  }
}

void Screen::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  const int width = WindowWidth();
  size_t i = 0;
  while (i < bytes.size()) {
    char byte = bytes[i];
    if (Acts(byte)) {
      switch (byte) {
        case kBell:
          ++bells_;
          break;
        case kBackspace:
          if (column_ > 1) --column_;
          break;
        case kCarriageReturn:
          column_ = 1;
          break;
        case kLineFeed:
          LineFeed();
          break;
      }
      ++i;
      continue;
    }
    // A run of shown bytes, as far as the row of the window reaches.
    size_t room = static_cast<size_t>(width - column_ + 1);
    // With width 80 and the cursor in column 78, room is 3: ten letters go as a run of 3, a wrap,
    // and a run of 7. The byte at i is a shown one and room is at least 1, so each run advances.
    size_t end = i;
    while (end < bytes.size() && end - i < room && !Acts(bytes[end])) ++end;
    Cell* cell = &CellAt(AbsoluteCursorColumn(), AbsoluteCursorRow());
    for (size_t k = i; k < end; ++k, ++cell) {
      cell->character = static_cast<uint8_t>(bytes[k]);
      cell->attribute = attribute_;
    }
    column_ += static_cast<int>(end - i);
    i = end;
    if (column_ > width) {
      column_ = 1;
      LineFeed();
    }
  }
}

void Screen::LineFeed() {
  if (row_ < WindowHeight()) {
    ++row_;
  } else {
    ScrollUp();
  }
}

void Screen::BlankRow(int row, int left, int right) {
  // Cleared and scrolled-in cells take the attribute set now, not the one they had.
  Cell blank{' ', attribute_};
  Cell* first = &CellAt(left, row);
  std::fill(first, first + (right - left + 1), blank);
}

void Screen::ClearWindow() {
  for (int row = top_; row <= bottom_; ++row) BlankRow(row, left_, right_);
  column_ = 1;
  row_ = 1;
}

void Screen::ClearToEndOfLine() {
  BlankRow(AbsoluteCursorRow(), AbsoluteCursorColumn(), right_);
}

void Screen::ScrollUp() {
  if (WindowWidth() == kColumns && top_ < bottom_) {
    // Whole rows lie next to each other: one move.
    std::memmove(&CellAt(1, top_), &CellAt(1, top_ + 1),
                 static_cast<size_t>(bottom_ - top_) * kColumns * sizeof(Cell));
  } else {
    const size_t row_bytes = static_cast<size_t>(WindowWidth()) * sizeof(Cell);
    // Top to bottom, so each row is read before it is overwritten; a window of one row moves
    // nothing and is only blanked.
    for (int row = top_; row < bottom_; ++row) {
      std::memcpy(&CellAt(left_, row), &CellAt(left_, row + 1), row_bytes);
    }
  }
  BlankRow(bottom_, left_, right_);
}

void Screen::WriteDirect(int column, int row, std::string_view text, uint8_t attribute) {
  if (row < 1 || row > kRows) return;
  for (char byte : text) {
    if (column > kColumns) break;
    // Text starting left of the screen is clipped, not shifted: "ABCD" at column -1 shows C in
    // column 1.
    if (column >= 1) CellAt(column, row) = Cell{static_cast<uint8_t>(byte), attribute};
    ++column;
  }
}

int Screen::TakeBells() {
  int bells = bells_;
  bells_ = 0;
  return bells;
}

}  // namespace platform
