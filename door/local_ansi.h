// The local ANSI emulation: reads the escape sequences in what the caller is sent (colours, cursor
// moves, erasing) and drives the sysop's screen with them, so that the sysop sees the caller's
// picture. One state machine (plain text, after ESC, control sequence) whose state lives in the
// session record, so a sequence may arrive split over several writes; the control sequences are
// dispatched through a table keyed by their final letter.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace door {

// What the emulation answers the caller (a cursor position report), and after how many bytes of
// the text that it answers.
struct AnsiAnswer {
  size_t after;
  std::string bytes;
};

// Feeds the text's bytes, in order, to LocalAnsiChar. The answers to the caller go through
// PortSend at once, or, with `answers`, are added to it for the writer to send in their place
// among the text's bytes.
void LocalAnsiWrite(std::string_view text, std::vector<AnsiAnswer>* answers = nullptr);
// Advances the state machine by one byte.
void LocalAnsiChar(char byte);
// Runs the control sequence that `final_letter` ends, with the parameter bytes collected in
// Session.AnsiParams, then returns the machine to plain text. A letter without a command of its
// own only ends the sequence.
void LocalAnsiCommand(char final_letter);

}  // namespace door
