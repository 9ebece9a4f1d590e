#include "door/prompt_widgets.h"

#include <algorithm>
#include <array>

#include "door/door_session.h"
#include "door/key_wait.h"
#include "door/output_writer.h"
#include "platform/console/console.h"
#include "shared/case_text.h"
#include "shared/control_codes.h"
#include "shared/short_string.h"

namespace door {

namespace {

using shared::kBackspace;
using shared::kCarriageReturn;

enum class Choice { kNone, kYes, kNo };

// What each key does to the Yes/No toggle, after upper-casing: the letters, and the last byte of
// the cursor keys (local scan codes 4Bh/4Dh, remote ESC [ D / ESC [ C).
constexpr std::array<Choice, 256> BuildChoiceKeys() {
  std::array<Choice, 256> keys{};
  for (char key : {'Y', 'D', 'K'}) keys[static_cast<uint8_t>(key)] = Choice::kYes;
  for (char key : {'N', 'C', 'M'}) keys[static_cast<uint8_t>(key)] = Choice::kNo;
  return keys;
}

constexpr std::array<Choice, 256> kChoiceKeys = BuildChoiceKeys();

constexpr std::array<bool, 256> BuildFieldKeys() {
  std::array<bool, 256> keys{};
  for (int key : {0x00, 0x08, 0x09, 0x0D}) keys[key] = true;
  for (int key = 0x20; key <= 0x7E; ++key) keys[key] = true;
  return keys;
}

constexpr std::array<bool, 256> kFieldKeys = BuildFieldKeys();

void SendChar(char c) {
  SendRaw(std::string_view(&c, 1));
}

void SendBackspaces(int count) {
  for (int i = 0; i < count; ++i) SendChar(kBackspace);
}

int CursorColumn() {
  return platform::TheScreen().CursorColumn();
}

int WindowWidth() {
  const platform::Screen& screen = platform::TheScreen();
  return screen.WindowRight() - screen.WindowLeft() + 1;
}

}  // namespace

uint8_t VisibleLength(std::string_view text) {
  uint8_t count = static_cast<uint8_t>(text.size());
  for (char c : text) {
    if (c == '|') count = static_cast<uint8_t>(count - 3);
  }
  return count;
}

bool AskYesNo(std::string_view question, std::string_view yes_label, std::string_view no_label) {
  const int erase = VisibleLength(yes_label);
  std::string opening = "|09";
  opening.append(question);
  opening.append(yes_label);
  if (opening.size() > shared::kTextCapacity) opening.resize(shared::kTextCapacity);
  PipeWrite(opening);

  bool result = true;
  Choice choice = Choice::kNone;
  char key;
  do {
    key = shared::UpperChar(GetKey());
    if (Choice pressed = kChoiceKeys[static_cast<uint8_t>(key)]; pressed != Choice::kNone) {
      choice = pressed;
    }
    if (choice != Choice::kNone) {
      SendBackspaces(erase);
      result = choice == Choice::kYes;
      PipeWrite(result ? yes_label : no_label);
    }
  } while (key != kCarriageReturn);
  NewLine();
  return result;
}

char ReadFieldKey() {
  for (;;) {
    char key = GetKey();
    if (kFieldKeys[static_cast<uint8_t>(key)]) return key;
  }
}

uint8_t AnswerColour(uint8_t fore) {
  if (fore < 8) return static_cast<uint8_t>(fore + 8);
  if (fore > 8) return static_cast<uint8_t>(fore - 8);
  return 15;
}

void InputField(std::string& answer, uint8_t width, uint8_t fore, uint8_t back, bool masked) {
  const uint8_t saved_fore = Session.CurFore;
  const uint8_t saved_back = Session.CurBack;
  SetColors(fore, back);

  // The cursor wraps to the next row once the last column is written, so the field ends one
  // column before the edge at the latest; otherwise the closing blanks would never reach its end.
  const int room = std::max(0, WindowWidth() - CursorColumn());
  const int field_width = std::min<int>(width, room);
  for (int i = 0; i < field_width; ++i) SendChar(' ');
  SendBackspaces(field_width);

  const int start = CursorColumn();
  answer.clear();
  char key;
  do {
    key = ReadFieldKey();
    if (key == kBackspace) {
      if (!answer.empty()) {
        answer.pop_back();
        SendRaw("\b \b");
      }
    } else if (key != kCarriageReturn && static_cast<int>(answer.size()) < field_width) {
      answer.push_back(key);
      SendChar(masked ? kMaskCharacter : key);
    }
  } while (key != kCarriageReturn);

  SetFore(AnswerColour(fore));
  SetBack(saved_back);
  // The moves back to the field's start and on to its end are counted before they are made: after
  // a prompt that ends inside an escape sequence, the local emulation takes these bytes for the
  // sequence's parameters and the cursor stays, so waiting for it to arrive would never end.
  SendBackspaces(CursorColumn() - start);
  SendRaw(masked ? std::string(answer.size(), kMaskCharacter) : answer);
  for (int column = CursorColumn(); column < start + field_width; ++column) SendChar(' ');
  SetFore(saved_fore);
  NewLine();
  SetColors(saved_fore, saved_back);
}

}  // namespace door
