/*
 * Sends pipe-coded texts and screen files through the door one byte per SendRaw.
 * ShowFileByteAtATime reads the file, counts lines and stops for the More prompt, whose text goes
 * through PipeWriteByteAtATime. Colours and the Graphics flag live in the shared door::Session, so
 * the file display saves them first and puts them back at the end.
 */
#include "tests/support/byte_at_a_time.h"

#include <optional>
#include <string>

#include "door/door_session.h"
#include "door/key_wait.h"
#include "door/output_writer.h"
#include "door/paging.h"
#include "door/prompt_widgets.h"
#include "platform/console/console.h"
#include "platform/files/dos_error.h"
#include "platform/files/text_reader.h"
#include "shared/text_to_number.h"

namespace test_support {

namespace {

void SendByte(char c) {
  door::SendRaw(std::string_view(&c, 1));
}

bool MorePromptSaysStop() {
  door::NewLine();
  const door::PagingPrompt prompt = door::MorePrompt();
  PipeWriteByteAtATime(prompt.text);
  const char key = door::GetKey();
  for (int i = 0; i < prompt.erase; ++i) SendByte('\b');
  platform::TheScreen().ClearToEndOfLine();
  return key == 'N' || key == 'n';
}

bool StopKeyTyped() {
  if (!door::KeyWaitingRaw()) return false;
  const char key = door::GetKey();
  return key == ' ' || key == 'S' || key == 's';
}

}  // namespace

void PipeWriteByteAtATime(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '|') {
      SendByte(text[i++]);
      continue;
    }
    ++i;
    const std::string_view code = text.substr(i, 2);
    if (code == "CR") {
      door::NewLine();
      i += 2;
      continue;
    }
    std::optional<int32_t> value;
    if (!code.empty()) value = shared::TextToNumber(code);
    if (!value) {
      // Only the bar goes out here; i stands just after it, so the characters that were no code
      // are read again as text.
      SendByte('|');
      continue;
    }
    if (*value >= 1 && *value <= 15) {
      door::SetFore(static_cast<uint8_t>(*value));
    } else if (*value >= 16 && *value <= 23) {
      door::SetBack(static_cast<uint8_t>(*value - 16));
    }
    // Both characters are passed over even when the number names no colour, such as 24. After a
    // one-digit code at the end, i lands beyond the text, which ends the loop.
    i += 2;
  }
}

void ShowFileByteAtATime(std::string_view file_name, bool paging) {
  const bool saved_graphics = door::Session.Graphics;
  door::Session.Graphics = true;
  const uint8_t saved_fore = door::Session.CurFore;
  const uint8_t saved_back = door::Session.CurBack;
  platform::TextReader reader;
  if (reader.Open(file_name) == platform::kNoError) {
    int line = 1;
    bool stop = false;
    while (!stop && !reader.AtEnd()) {
      char c = reader.ReadChar();
      if (c == '\n') ++line;
      if (line == door::kMorePageLines + 1 && paging) {
        line = 1;
        stop = MorePromptSaysStop();
        door::SetColors(saved_fore, saved_back);
        // Drops the line feed that filled the page: the prompt has already moved to a new line,
        // and sending it would leave a blank one.
        c = '\0';
      }
      if (StopKeyTyped()) stop = true;
      if (!stop && c != '\0') SendByte(c);
    }
    reader.Close();
  }
  door::SetColors(saved_fore, saved_back);
  door::Session.Graphics = saved_graphics;
}

}  // namespace test_support
