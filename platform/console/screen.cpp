#include "platform/console/screen.h"

#include <algorithm>
#include <cstring>

#include "shared/byte_runs.h"
#include "shared/control_codes.h"

namespace platform {

namespace {

// The bytes that Write acts on instead of showing them.
constexpr shared::ByteSet BuildActingBytes() {
  shared::ByteSet acting{};
  for (char byte :
       {shared::kBell, shared::kBackspace, shared::kLineFeed, shared::kCarriageReturn}) {
    acting[static_cast<uint8_t>(byte)] = true;
  }
  return acting;
}

constexpr shared::ByteSet kActingBytes = BuildActingBytes();
// Every byte from here up is shown.
constexpr uint8_t kAboveActing = shared::kCarriageReturn + 1;

bool Acts(char byte) {
  return kActingBytes[static_cast<uint8_t>(byte)];
}

}  // namespace

Screen::Screen() = default;

void Screen::SetWindow(int left, int top, int right, int bottom) {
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
  attribute_ = static_cast<uint8_t>((attribute_ & 0x70) | (colour & 0x8F));
}

void Screen::SetBackground(uint8_t colour) {
  attribute_ = static_cast<uint8_t>((attribute_ & 0x8F) | ((colour & 0x07) << 4));
}

void Screen::MoveCursor(int column, int row) {
  if (column < 1 || row < 1 || column > WindowWidth() || row > WindowHeight()) return;
  column_ = column;
  row_ = row;
}

void Screen::Write(char byte) {
  if (Acts(byte)) {
    Act(byte);
    return;
  }
  // Text written one byte per call (a key's echo, a backspace) needs no run search.
  CellAt(AbsoluteCursorColumn(), AbsoluteCursorRow()) =
      Cell{static_cast<uint8_t>(byte), attribute_};
  if (++column_ > WindowWidth()) {
    column_ = 1;
    LineFeed();
  }
}

void Screen::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // The bytes up to the next one that may act, found eight bytes at a time, are shown; that one
    // then acts or is shown.
    const size_t shown = shared::BytesAtOrAbove(bytes, kAboveActing);
    if (shown > 0) WriteShown(bytes.substr(0, shown));
    bytes.remove_prefix(shown);
    if (bytes.empty()) return;
    Write(bytes.front());
    bytes.remove_prefix(1);
  }
}

void Screen::WriteShown(std::string_view bytes) {
  const int width = WindowWidth();
  while (!bytes.empty()) {
    // As far as the row of the window reaches, in one pass over its cells.
    const size_t run = std::min(bytes.size(), static_cast<size_t>(width - column_ + 1));
    Cell* const cells = &CellAt(AbsoluteCursorColumn(), AbsoluteCursorRow());
    const uint8_t attribute = attribute_;  // a copy: the stores below cannot change it
    for (size_t k = 0; k < run; ++k) cells[k] = Cell{static_cast<uint8_t>(bytes[k]), attribute};
    column_ += static_cast<int>(run);
    bytes.remove_prefix(run);
    if (column_ > width) {
      column_ = 1;
      LineFeed();
    }
  }
}

void Screen::Act(char byte) {
  switch (byte) {
    case shared::kBell:
      ++bells_;
      break;
    case shared::kBackspace:
      if (column_ > 1) --column_;
      break;
    case shared::kCarriageReturn:
      column_ = 1;
      break;
    case shared::kLineFeed:
      LineFeed();
      break;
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
  // The blank cell is stored as the 16-bit word it is: stores of the cell itself compile to a
  // pattern rebuilt on the stack for every few cells, which stalls each time.
  static_assert(sizeof(Cell) == sizeof(uint16_t));
  const Cell blank{' ', attribute_};
  uint16_t word;
  std::memcpy(&word, &blank, sizeof word);
  Cell* const cells = &CellAt(left, row);
  for (int k = 0; k <= right - left; ++k) {
    std::memcpy(static_cast<void*>(&cells[k]), &word, sizeof word);
  }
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
  if (WindowWidth() == kColumns) {
    // Whole rows: the top row's cells become the bottom row's, the others move up one in order.
    const uint8_t top_cells = row_order_[top_ - 1];
    std::memmove(&row_order_[top_ - 1], &row_order_[top_], static_cast<size_t>(bottom_ - top_));
    row_order_[bottom_ - 1] = top_cells;
  } else {
    const size_t row_bytes = static_cast<size_t>(WindowWidth()) * sizeof(Cell);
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
