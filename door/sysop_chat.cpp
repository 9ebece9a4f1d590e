#include "door/sysop_chat.h"

#include <cstdint>
#include <string>

#include "door/door_session.h"
#include "door/key_wait.h"
#include "door/output_writer.h"
#include "platform/console/console.h"
#include "shared/control_codes.h"

namespace door {

namespace {

using shared::kBackspace;
using shared::kCarriageReturn;
using shared::kEscape;
constexpr size_t kWordCapacity = 255;

constexpr uint8_t kSysopColour = 9;    // light blue
constexpr uint8_t kCallerColour = 12;  // light red

// Past this column an unfinished word goes to the next line, if it is short enough to be a word.
constexpr int kWrapColumn = 78;
constexpr size_t kLongestMovedWord = 20;

int CursorColumn() {
  return platform::TheScreen().CursorColumn();
}

// The chat's state between keys.
struct ChatLine {
  bool last_from_remote = false;
  int word_start = 0;  // column just after the last blank on this line; 0 when there is none
  std::string word;    // typed since the last blank, line end or wrap
};

// Moves an unfinished word near the right edge to the next line.
void WrapWord(ChatLine& chat) {
  if (CursorColumn() <= kWrapColumn || chat.word.empty() || chat.word.size() > kLongestMovedWord) {
    return;
  }
  if (chat.word_start == 0) {
    // No blank on this line to break at: typing simply goes on at the start of the next one.
    NewLine();
    chat.word.clear();
    return;
  }
  while (CursorColumn() > chat.word_start) SendRaw("\b \b");
  NewLine();
  SendRaw(chat.word);
}

void EchoKey(ChatLine& chat, char key) {
  if (Session.KeyFromRemote != chat.last_from_remote) {
    SetFore(Session.KeyFromRemote ? kCallerColour : kSysopColour);
    chat.last_from_remote = Session.KeyFromRemote;
  }
  SendRaw(std::string_view(&key, 1));
  switch (key) {
    case kBackspace:
      SendRaw(" \b");
      if (!chat.word.empty()) chat.word.pop_back();
      break;
    case kCarriageReturn:
      SendRaw("\n");
      chat.word_start = 0;
      chat.word.clear();
      break;
    case ' ':
      chat.word_start = CursorColumn();
      chat.word.clear();
      break;
    default:
      if (chat.word.size() < kWordCapacity) chat.word.push_back(key);
      break;
  }
  WrapWord(chat);
}

}  // namespace

void SysopChat() {
  const uint8_t saved_fore = Session.CurFore;
  SetBack(0);
  NewLine();
  PipeWriteLn("|01[|09You are now in CHAT, ALT-C quits|01]");
  SetFore(kSysopColour);

  ChatLine chat;
  for (;;) {
    const char key = GetKey();
    if (key == kEscape || Session.ChatEndRequest) break;
    EchoKey(chat, key);
  }

  Session.ChatEndRequest = false;
  if (!chat.word.empty()) NewLine();
  PipeWriteLn("|13Chat with ya later..");
  SetFore(saved_fore);
}

}  // namespace door
