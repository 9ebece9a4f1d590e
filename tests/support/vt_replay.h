// A small terminal for tests: it replays the bytes that a program sends to an ANSI/xterm terminal
// into a grid of cells, so that a test can compare what a terminal would show. It knows text
// (UTF-8, or the PC character set for a BBS caller's terminal), CR, LF, BS, HT, BEL, cursor
// position and moves (CUP/HVP, CUU/CUD/CUF/CUB, CNL/CPL, CHA, VPA), erasing (ED, EL), SGR colours,
// cursor save and restore, the cursor's visibility, and the alternate screen (mode 1049: entered
// with the cursor saved and an empty screen of its own, left with the first screen and its cursor
// back). Any other sequence or control byte is skipped and counted, so that a test can insist
// that there was none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

class VtReplay {
 public:
  enum class Encoding { kUtf8, kCp437 };

  // SGR state. Colours are ANSI colour numbers, 0-7 and 8-15 for the bright forms (SGR 90-97,
  // 100-107); kDefault is the terminal's own colour.
  struct Pen {
    static constexpr int kDefault = -1;
    int foreground = kDefault;
    int background = kDefault;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const Pen&) const = default;
  };

  struct Cell {
    char32_t glyph = U' ';
    Pen pen;
    bool operator==(const Cell&) const = default;
  };

  explicit VtReplay(int columns = 80, int rows = 25, Encoding encoding = Encoding::kUtf8);

  // Bytes as the terminal receives them; a sequence or a UTF-8 character may be split between
  // calls.
  void Feed(std::string_view bytes);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // 1-based, column first.
  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
  // The glyphs of a row in UTF-8, every column.
  std::string RowText(int row) const;
  // Every row without its trailing blanks, each followed by "\n".
  std::string Text() const;
  // The alternate screen's rows as Text() gives them: while it shows, or as they were when it was
  // last left (a program's last picture); empty when it never showed.
  std::string AlternateText() const { return alternate_ ? Text() : left_alternate_text_; }

  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  bool CursorVisible() const { return cursor_visible_; }
  // The alternate screen is shown; the cells are its own.
  bool OnAlternateScreen() const { return alternate_; }
  // BEL bytes received.
  int Bells() const { return bells_; }
  // Sequences and control bytes that were not understood, and SGR parameters not known.
  int Unhandled() const { return unhandled_; }

  // The PC text attribute that a pen shows: the default colours as light grey on black, bold
  // brightening colours 0-7, reverse swapping the colours, blink as bit 7.
  static uint8_t DosAttribute(const Pen& pen);

 private:
  enum class State { kGround, kEscape, kCharset, kCsi };

  size_t Index(int column, int row) const {
    return static_cast<size_t>((row - 1) * columns_ + (column - 1));
  }
  void Byte(uint8_t byte);
  void Control(uint8_t byte);
  void Escape(uint8_t byte);
  void CsiByte(uint8_t byte);
  void CsiDispatch(uint8_t final_byte);
  void Sgr(const std::vector<int>& parameters);
  // Mode 1049 set (to the alternate screen) or reset (back to the first one).
  void SwitchScreen(bool to_alternate);
  void Print(char32_t glyph);
  void LineFeed();
  void ScrollUp();
  void Erase(int from_column, int from_row, int to_column, int to_row);
  void MoveTo(int column, int row);
  std::vector<int> Parameters() const;

  int columns_;
  int rows_;
  Encoding encoding_;
  std::vector<Cell> cells_;
  bool alternate_ = false;
  std::vector<Cell> main_cells_;  // the first screen, kept while the alternate one shows
  std::string left_alternate_text_;
  int column_ = 1;
  int row_ = 1;
  bool wrap_pending_ = false;  // a glyph went into the last column; the next one wraps first
  bool cursor_visible_ = true;
  Pen pen_;
  int saved_column_ = 1;
  int saved_row_ = 1;
  Pen saved_pen_;
  int bells_ = 0;
  int unhandled_ = 0;

  State state_ = State::kGround;
  std::string csi_;  // parameter and intermediate bytes of the sequence being read
  char32_t utf8_code_ = 0;
  int utf8_remaining_ = 0;
};

}  // namespace test_support
