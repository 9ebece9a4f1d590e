/*
 * Turns a terminal byte stream into a grid of cells through a small state machine. Feed passes
 * single bytes to Byte, which finishes a pending UTF-8 character first and then goes by the state:
 * plain text reaches Print, control bytes reach Control, and escape sequences collect in csi_
 * until a final byte sends them to CsiDispatch. State, partial sequence and partial character are
 * members, so input may be split anywhere. Cursor positions are 1-based and stay inside the grid,
 * which the unchecked cell indexing relies on.
 */
#include "tests/support/vt_replay.h"

#include <algorithm>
#include <array>
#include <utility>

#include "shared/cp437.h"

namespace test_support {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr size_t kMaxSequence = 64;  // longer parameter texts are cut, not stored
constexpr int kMaxParameter = 9999;

// DOS colour of each ANSI colour digit (the mapping is its own inverse).
constexpr std::array<int, 8> kAnsiToDos = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

VtReplay::VtReplay(int columns, int rows, Encoding encoding)
    : columns_(columns), rows_(rows), encoding_(encoding), cells_(columns * rows) {}

void VtReplay::Feed(std::string_view bytes) {
  for (char byte : bytes) Byte(static_cast<uint8_t>(byte));
}

void VtReplay::Byte(uint8_t byte) {
  if (utf8_remaining_ > 0) {
    // Continuation bytes carry six bits each: E2 94 80 starts with 2 and two bytes to go, then
    // gives 0x94 and finally U+2500, printed when the count reaches 0.
    if ((byte & 0xC0) == 0x80) {
      utf8_code_ = (utf8_code_ << 6) | (byte & 0x3F);
      if (--utf8_remaining_ == 0) Print(utf8_code_);
      return;
    }
    // A character cut short; the byte that cut it is read on its own.
    utf8_remaining_ = 0;
    Print(kReplacement);
  }
  switch (state_) {
    case State::kEscape:
      Escape(byte);
      return;
    case State::kCharset:
      // The byte naming the character set is swallowed, so the B of ESC ( B is not printed.
      state_ = State::kGround;
      return;
    case State::kCsi:
      CsiByte(byte);
      return;
    case State::kGround:
      break;
  }
  if (byte < 0x20 || byte == 0x7F) {
    Control(byte);
  } else if (encoding_ == Encoding::kCp437 || byte < 0x80) {
    // In CP437 mode bytes from 0x80 up are glyphs and never start a UTF-8 character.
    Print(encoding_ == Encoding::kCp437 ? shared::Cp437ToUnicode(byte) : byte);
  } else if ((byte & 0xE0) == 0xC0) {
    utf8_code_ = byte & 0x1F;
    utf8_remaining_ = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    utf8_code_ = byte & 0x0F;
    utf8_remaining_ = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    utf8_code_ = byte & 0x07;
    utf8_remaining_ = 3;
  } else {
    // A continuation byte with no lead, or a byte from 0xF8 up, takes one cell as the replacement
    // glyph.
    Print(kReplacement);
  }
}

void VtReplay::Control(uint8_t byte) {
  switch (byte) {
    case 0x07:
      ++bells_;
      break;
    case 0x08:
      wrap_pending_ = false;
      if (column_ > 1) --column_;
      break;
    case 0x09:
      // Tab stops are at columns 1, 9, 17 and so on: column 1 gives 8 / 8 * 8 + 1 = 9, column 8
      // also gives 9, and column 80 of 80 would give 81 and is held at 80.
      MoveTo(std::min(columns_, (column_ + 7) / 8 * 8 + 1), row_);
      break;
    case 0x0A:
    case 0x0B:
    case 0x0C:
      LineFeed();
      break;
    case 0x0D:
      MoveTo(1, row_);
      break;
    case 0x1B:
      state_ = State::kEscape;
      break;
    case 0x18:
    case 0x1A:
      state_ = State::kGround;
      break;
    default:
      ++unhandled_;
      break;
  }
}

void VtReplay::Escape(uint8_t byte) {
  // Ground is the default outcome; only [ and the character set introducers move on to another
  // state.
  state_ = State::kGround;
  switch (byte) {
    case '[':
      csi_.clear();
      state_ = State::kCsi;
      break;
    case '7':
      saved_column_ = column_;
      saved_row_ = row_;
      saved_pen_ = pen_;
      break;
    case '8':
      MoveTo(saved_column_, saved_row_);
      pen_ = saved_pen_;
      break;
    case 'D':
      LineFeed();
      break;
    case 'E':
      MoveTo(1, row_);
      LineFeed();
      break;
    case 'c':
      *this = VtReplay(columns_, rows_, encoding_);
      break;
    case '(':
    case ')':
    case '*':
    case '+':
      state_ = State::kCharset;
      break;
    default:
      ++unhandled_;
      break;
  }
}

void VtReplay::SwitchScreen(bool to_alternate) {
  wrap_pending_ = false;
  if (!to_alternate) {
    if (alternate_) {
      // The picture must be taken before the main cells replace it, since Text reads cells_.
      left_alternate_text_ = Text();
      cells_ = std::move(main_cells_);
    }
    alternate_ = false;
    MoveTo(saved_column_, saved_row_);
    pen_ = saved_pen_;
    return;
  }
  saved_column_ = column_;
  saved_row_ = row_;
  saved_pen_ = pen_;
  // Only the first entry keeps the main screen; setting the mode again while the alternate screen
  // shows must not overwrite it with alternate cells. The cursor is saved and the cells are
  // cleared on every entry.
  if (!alternate_) main_cells_ = std::move(cells_);
  alternate_ = true;
  cells_.assign(static_cast<size_t>(columns_ * rows_), Cell{});
}

void VtReplay::CsiByte(uint8_t byte) {
  if (byte < 0x20) {
    // A control byte inside a sequence acts at once and the sequence goes on, except that ESC
    // starts a new one and 0x18 or 0x1A abandons it.
    Control(byte);
  } else if (byte < 0x40) {
    if (csi_.size() < kMaxSequence) csi_ += static_cast<char>(byte);
  } else if (byte < 0x7F) {
    state_ = State::kGround;
    CsiDispatch(byte);
  } else if (byte > 0x7F) {
    state_ = State::kGround;
    ++unhandled_;
  }
}

std::vector<int> VtReplay::Parameters() const {
  std::vector<int> parameters;
  // A leading byte from 0x3C to 0x3F is the private marker, not part of a number. An empty text
  // gives no parameters, while ";5" gives 0 and 5, so an omitted value reads as 0.
  size_t i = (!csi_.empty() && csi_[0] >= 0x3C) ? 1 : 0;
  if (i >= csi_.size()) return parameters;
  int value = 0;
  for (; i < csi_.size(); ++i) {
    char c = csi_[i];
    if (c == ';') {
      parameters.push_back(value);
      value = 0;
    } else if (c >= '0' && c <= '9') {
      // Capping after each digit keeps the value at 9999 or less, so value * 10 + 9 cannot
      // overflow an int.
      value = std::min(kMaxParameter, value * 10 + (c - '0'));
    }
  }
  parameters.push_back(value);
  return parameters;
}

void VtReplay::CsiDispatch(uint8_t final_byte) {
  char marker = (!csi_.empty() && csi_[0] >= 0x3C) ? csi_[0] : 0;
  bool intermediate =
      std::any_of(csi_.begin(), csi_.end(), [](char c) { return c >= 0x20 && c <= 0x2F; });
  std::vector<int> parameters = Parameters();
  // Reads a count or position in which an omitted parameter and a 0 both mean the default, so CSI
  // A and CSI 0 A each move up one row.
  auto count = [&](size_t i, int missing) {
    return i < parameters.size() && parameters[i] > 0 ? parameters[i] : missing;
  };
  int mode = parameters.empty() ? 0 : parameters[0];
  if (intermediate) {
    ++unhandled_;
    return;
  }
  if (marker == '?') {
    if (final_byte != 'h' && final_byte != 'l') {
      ++unhandled_;
      return;
    }
    // Other private modes (wrap, mouse) do not change what is shown.
    for (int parameter : parameters) {
      if (parameter == 25) cursor_visible_ = final_byte == 'h';
      if (parameter == 1049) SwitchScreen(final_byte == 'h');
    }
    return;
  }
  if (marker != 0) {
    ++unhandled_;
    return;
  }
  switch (final_byte) {
    case 'A':
      MoveTo(column_, row_ - count(0, 1));
      break;
    case 'B':
      MoveTo(column_, row_ + count(0, 1));
      break;
    case 'C':
      MoveTo(column_ + count(0, 1), row_);
      break;
    case 'D':
      MoveTo(column_ - count(0, 1), row_);
      break;
    case 'E':
      MoveTo(1, row_ + count(0, 1));
      break;
    case 'F':
      MoveTo(1, row_ - count(0, 1));
      break;
    case 'G':
      MoveTo(count(0, 1), row_);
      break;
    case 'd':
      MoveTo(column_, count(0, 1));
      break;
    case 'H':
    case 'f':
      // The sequence gives the row first and MoveTo takes the column first: CSI 5;10 H goes to
      // column 10, row 5.
      MoveTo(count(1, 1), count(0, 1));
      break;
    case 'J':
      if (mode == 0) {
        Erase(column_, row_, columns_, rows_);
      } else if (mode == 1) {
        Erase(1, 1, column_, row_);
      } else if (mode == 2 || mode == 3) {
        Erase(1, 1, columns_, rows_);
      } else {
        ++unhandled_;
      }
      break;
    case 'K':
      if (mode == 0) {
        Erase(column_, row_, columns_, row_);
      } else if (mode == 1) {
        Erase(1, row_, column_, row_);
      } else if (mode == 2) {
        Erase(1, row_, columns_, row_);
      } else {
        ++unhandled_;
      }
      break;
    case 'm':
      Sgr(parameters);
      break;
    case 's':
      // Saves the position without the pen, into the same slots that ESC 7 and the alternate
      // screen use, so each save replaces the last.
      saved_column_ = column_;
      saved_row_ = row_;
      break;
    case 'u':
      MoveTo(saved_column_, saved_row_);
      break;
    default:
      ++unhandled_;
      break;
  }
}

void VtReplay::Sgr(const std::vector<int>& parameters) {
  if (parameters.empty()) {
    pen_ = Pen{};
    return;
  }
  for (size_t i = 0; i < parameters.size(); ++i) {
    int p = parameters[i];
    if (p == 0) {
      pen_ = Pen{};
    } else if (p == 1) {
      pen_.bold = true;
    } else if (p == 22) {
      pen_.bold = false;
    } else if (p == 5 || p == 6) {
      pen_.blink = true;
    } else if (p == 25) {
      pen_.blink = false;
    } else if (p == 7) {
      pen_.reverse = true;
    } else if (p == 27) {
      pen_.reverse = false;
    } else if (p >= 30 && p <= 37) {
      pen_.foreground = p - 30;
    } else if (p == 39) {
      pen_.foreground = Pen::kDefault;
    } else if (p >= 40 && p <= 47) {
      pen_.background = p - 40;
    } else if (p == 49) {
      pen_.background = Pen::kDefault;
    } else if (p >= 90 && p <= 97) {
      pen_.foreground = p - 90 + 8;
    } else if (p >= 100 && p <= 107) {
      pen_.background = p - 100 + 8;
    } else if (p == 38 || p == 48) {
      // 256-colour and direct colours: skip their arguments.
      ++unhandled_;
      // Moves i to the last argument and the loop steps past it: 4 for 38;2;r;g;b, 2 for 38;5;n.
      // Otherwise the 5 would be taken for blink.
      if (i + 1 < parameters.size()) i += parameters[i + 1] == 2 ? 4 : 2;
    } else {
      ++unhandled_;
    }
  }
}

void VtReplay::Print(char32_t glyph) {
  // The wrap waits for the next glyph, so 80 glyphs followed by CR LF on an 80-column screen
  // advance one row, not two: the CR clears the pending wrap.
  if (wrap_pending_) {
    column_ = 1;
    LineFeed();
  }
  cells_[Index(column_, row_)] = Cell{glyph, pen_};
  if (column_ == columns_) {
    wrap_pending_ = true;
  } else {
    ++column_;
  }
}

void VtReplay::LineFeed() {
  wrap_pending_ = false;
  if (row_ < rows_) {
    ++row_;
  } else {
    ScrollUp();
  }
}

void VtReplay::ScrollUp() {
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  // The new bottom row gets default cells, whatever the pen is, unlike Erase, which fills with the
  // current pen.
  std::fill(cells_.end() - columns_, cells_.end(), Cell{});
}

void VtReplay::Erase(int from_column, int from_row, int to_column, int to_row) {
  // Cells lie row after row, so the range runs from the first position through the ends of the
  // rows between to the last one, inclusive. It is not a rectangle.
  std::fill(cells_.begin() + Index(from_column, from_row),
            cells_.begin() + Index(to_column, to_row) + 1, Cell{U' ', pen_});
}

void VtReplay::MoveTo(int column, int row) {
  // All cursor moves come through here, so counts too large stop at the edge and a pending wrap is
  // dropped.
  column_ = std::clamp(column, 1, columns_);
  row_ = std::clamp(row, 1, rows_);
  wrap_pending_ = false;
}

std::string VtReplay::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    shared::AppendUtf8(At(column, row).glyph, text);
  }
  return text;
}

std::string VtReplay::Text() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) {
    std::string line = RowText(row);
    // A blank row finds npos, and npos + 1 is 0, so the whole line is erased and only the newline
    // remains.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

uint8_t VtReplay::DosAttribute(const Pen& pen) {
  int foreground = pen.foreground == Pen::kDefault ? 7 : pen.foreground;
  int background = pen.background == Pen::kDefault ? 0 : pen.background;
  // Bold must brighten before reverse swaps, as it belongs to the text colour. Bold red on blue
  // gives 1 + 8 = 9, then 8 | 4 = 12 over blue 1, or 0x1C.
  if (pen.bold && foreground < 8) foreground += 8;
  if (pen.reverse) std::swap(foreground, background);
  int dos_foreground = (foreground & 8) | kAnsiToDos[foreground & 7];
  // Only three bits are left for the background because bit 7 is blink, so a bright background
  // shows as its dark form: bold default text reversed gives 0x70.
  int dos_background = kAnsiToDos[background & 7];
  return static_cast<uint8_t>(dos_foreground | (dos_background << 4) | (pen.blink ? 0x80 : 0));
}

}  // namespace test_support
