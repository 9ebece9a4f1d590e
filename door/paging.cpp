#include "door/paging.h"

#include "door/door_session.h"
#include "door/key_wait.h"
#include "door/output_writer.h"
#include "door/prompt_widgets.h"
#include "platform/console/console.h"
#include "shared/control_codes.h"

namespace door {

namespace {

constexpr std::string_view kBuiltInMorePrompt = "|09More? |07[|10Y|07/|03n|07]";
constexpr std::string_view kBuiltInPausePrompt = "|09>> |15Paused Hit a Key |09<<";

PagingPrompt PromptOf(const std::string& session_text, std::string_view built_in) {
  if (!session_text.empty()) return {session_text, VisibleLength(session_text)};
  return {built_in, VisibleLength(built_in) + 1};
}

void SendBackspaces(int count) {
  for (int i = 0; i < count; ++i) SendRaw("\b");
}

}  // namespace

PagingPrompt MorePrompt() {
  return PromptOf(Session.MorePromptText, kBuiltInMorePrompt);
}

PagingPrompt PausePromptOfSession() {
  return PromptOf(Session.PausePromptText, kBuiltInPausePrompt);
}

bool MorePromptSaysStop() {
  NewLine();
  const PagingPrompt prompt = MorePrompt();
  PipeWrite(prompt.text);
  const char key = GetKey();
  SendBackspaces(prompt.erase);
  platform::TheScreen().ClearToEndOfLine();
  return key == 'N' || key == 'n';
}

void PausePrompt() {
  const uint8_t saved_fore = Session.CurFore;
  const uint8_t saved_back = Session.CurBack;
  Session.LineCount = 1;
  const PagingPrompt prompt = PausePromptOfSession();
  PipeWrite(prompt.text);
  while (GetKey() == shared::kLineFeed) {
  }
  SendBackspaces(prompt.erase);
  ClearEol();
  SetColors(saved_fore, saved_back);
}

}  // namespace door
