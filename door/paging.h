// The door's paging, in one place: a screen file stops for its More? prompt every 23 lines, the
// writer's automatic pause (while AutoPause is on) comes when the line count reaches 24, and the
// prompts of both are the session's texts or the built-in ones, erased again with backspaces.
#pragma once

#include <cstdint>
#include <string_view>

namespace door {

// The lines of a screen file shown before its More? prompt.
inline constexpr int kMorePageLines = 23;
// The line count at which the writer pauses and starts counting at 1 again: every 23 lines.
inline constexpr int16_t kPauseLine = 24;

// A prompt of the paging: its text with pipe codes, and how many backspaces take it off again
// (its visible length; for the built-in prompts one more, as the door always sent).
struct PagingPrompt {
  std::string_view text;
  int erase;
};

// The More? prompt of this session: MorePromptText, or the built-in one while that is empty.
PagingPrompt MorePrompt();
// The pause prompt of this session: PausePromptText, or the built-in one while that is empty.
PagingPrompt PausePromptOfSession();

// The More? prompt after a page; true when the caller answers "n". The prompt is erased on both
// sides, and the rest of the row on the local screen only.
bool MorePromptSaysStop();

// The automatic paging's pause: the pause prompt until a key other than LF; then the prompt is
// erased and the colours put back. LineCount restarts at 1.
void PausePrompt();

}  // namespace door
