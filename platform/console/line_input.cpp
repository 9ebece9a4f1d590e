#include "platform/console/line_input.h"

#include <vector>

#include "platform/console/console.h"
#include "shared/control_codes.h"

namespace platform {

namespace {

std::string previous_line;

// Where one echoed character stands on the screen (absolute coordinates).
struct Place {
  int column, row;
};

class LineEditor {
 public:
  explicit LineEditor(Screen& screen) : screen_(screen) {}

  const std::string& Line() const { return line_; }

  void Add(char c) {
    if (line_.size() >= kConsoleLineLength) return;
    int column = screen_.AbsoluteCursorColumn(), row = screen_.AbsoluteCursorRow();
    places_.push_back(Place{column, row});
    line_ += c;
    screen_.Write(c);
    // A character in the window's last cell scrolls the window: what was echoed moves up a row.
    if (column == screen_.WindowRight() && row == screen_.WindowBottom()) {
      for (Place& place : places_) --place.row;
    }
  }

  void RemoveLast() {
    if (line_.empty()) return;
    Place place = places_.back();
    places_.pop_back();
    line_.pop_back();
    // Blanked straight into the cell: a blank written through the cursor could wrap or scroll.
    if (place.row >= screen_.WindowTop()) {
      screen_.WriteDirect(place.column, place.row, " ", screen_.Attribute());
      screen_.MoveCursor(place.column - screen_.WindowLeft() + 1,
                         place.row - screen_.WindowTop() + 1);
    }
  }

 private:
  Screen& screen_;
  std::string line_;
  std::vector<Place> places_;
};

}  // namespace

std::string ReadConsoleLine() {
  Screen& screen = TheScreen();
  Keyboard& keyboard = TheKeyboard();
  LineEditor editor(screen);
  for (;;) {
    char key = keyboard.ReadKey();
    auto byte = static_cast<unsigned char>(key);
    if (key == '\0') {
      keyboard.ReadKey();  // the scan code of an extended key
    } else if (key == shared::kCarriageReturn) {
      break;
    } else if (key == shared::kBackspace || key == shared::kCtrlS) {
      editor.RemoveLast();
    } else if (key == shared::kEscape || key == shared::kCtrlA) {
      while (!editor.Line().empty()) editor.RemoveLast();
    } else if (key == shared::kCtrlD) {
      if (editor.Line().size() < previous_line.size())
        editor.Add(previous_line[editor.Line().size()]);
    } else if (key == shared::kCtrlF) {
      while (editor.Line().size() < previous_line.size() &&
             editor.Line().size() < kConsoleLineLength) {
        editor.Add(previous_line[editor.Line().size()]);
      }
    } else if (byte >= 0x20) {
      editor.Add(key);
    }
  }
  screen.Write("\r\n");
  previous_line = editor.Line();
  return previous_line;
}

void ForgetConsoleLine() {
  previous_line.clear();
}

}  // namespace platform
