#include "voteedit/choice_editor.h"

#include <string>

#include "platform/console/console.h"
#include "platform/console/line_input.h"
#include "shared/number_text.h"
#include "shared/text_to_number.h"
#include "voteedit/field_line.h"
#include "voteedit/local_pipe_writer.h"

namespace voteedit {

namespace {

constexpr int kDarkGrey = 8;

void DrawChoiceScreen(const TopicRecord& topic) {
  platform::Screen& screen = platform::TheScreen();
  screen.ClearWindow();
  std::string title = "|10";
  title += topic.Topic.View();
  title += " - ";
  title += topic.AddedBy.View();
  LocalPipeCentreLn(title);
  LocalWritePlain("\r\n");
  for (int k = 1; k <= ChoiceCount(topic); ++k) {
    screen.SetForeground(kDarkGrey);
    LocalWritePlain(shared::LongToText(k));
    std::string line = "|01: |09";
    line += topic.Choices[size_t(k - 1)].View();
    LocalPipeWriteLn(line);
  }
  LocalWritePlain("\r\nEnter choice # to edit (enter to quit): ");
}

}  // namespace

void RunChoiceEditor(VotingFiles& files, int32_t position) {
  while (true) {
    DrawChoiceScreen(files.CurrentTopic);
    // A reply that does not convert counts as 0; the number is taken as a 16-bit value.
    int16_t choice = static_cast<int16_t>(shared::TextToNumberOrZero(platform::ReadConsoleLine()));
    if (choice == 0) return;
    if (choice < 1 || choice > ChoiceCount(files.CurrentTopic)) continue;
    // The list's choice texts begin behind "k: ", a column further on from choice 10.
    int row = choice + 2;
    std::string line = ReadFieldLine(4, choice < 10 ? 4 : 5, row, 59);
    if (line.empty()) continue;
    files.CurrentTopic.Choices[size_t(choice - 1)].Assign(line);
    WriteTopic(files, position);
  }
}

}  // namespace voteedit
