#include "voteedit/topic_editor.h"

#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/files/program_exit.h"
#include "shared/case_text.h"
#include "shared/number_text.h"
#include "voteedit/choice_editor.h"
#include "voteedit/editor_banner.h"
#include "voteedit/field_line.h"
#include "voteedit/local_pipe_writer.h"
#include "voteedit/statistics_export.h"

namespace voteedit {

namespace {

struct EditorState {
  VotingFiles& files;
  int32_t position;  // of the current topic, 0-based
  int32_t count;     // topics in the file when the screen was drawn
};

const std::string kRule(45, '~');

void DrawTopicScreen(const EditorState& editor) {
  platform::Screen& screen = platform::TheScreen();
  const TopicRecord& topic = editor.files.CurrentTopic;
  screen.ClearWindow();
  LocalPipeWriteLn(kTitleLine);
  LocalPipeWriteLn(kCreditLine);
  LocalWritePlain("\r\n");
  LocalWritePlain("              Topic (" + shared::LongToText(editor.position + 1) + " of " +
                  shared::LongToText(editor.count) + ")\r\n");
  LocalPipeWriteLn(kRule);
  LocalPipeWriteLn(std::string("|08<|091|08>|09 Topic: |01").append(topic.Topic.View()));
  LocalPipeWriteLn(std::string("|08<|092|08>|09 Topic by: |01").append(topic.AddedBy.View()));
  LocalPipeWrite("|08<|093|08>|09 Edit Choices |01(|09");
  LocalWritePlain(shared::LongToText(ChoiceCount(topic)));
  LocalPipeWriteLn("|01)");
  LocalPipeWrite("    |09Total Votes: ");
  LocalWritePlain(shared::IntToText(topic.TotalVotes) + "\r\n");
  LocalPipeWriteLn("|09|08<|09[|08>|09 Previous record");
  LocalPipeWriteLn("|08<|09]|08>|09 Next record");
  LocalPipeWriteLn("|08<|09D|08>|09 Delete current record");
  LocalPipeWriteLn("|08<|09X|08>|09 Extract stats to file");
  LocalPipeWriteLn("|08<|09Q|08>|09 Quit");
  LocalWritePlain(kRule + "\r\n\r\nOption <[]123DXQ> : ");
}

// A text of the topic edited in place on its row of the topic screen; an empty line keeps it.
template <size_t N>
void EditTopicText(EditorState& editor, shared::ShortString<N>& text, int column, int row,
                   int blanks) {
  std::string line = ReadFieldLine(column, column, row, blanks);
  if (line.empty()) return;
  text.Assign(line);
  WriteTopic(editor.files, editor.position);
}

void PreviousTopic(EditorState& editor) {
  if (editor.position > 0) --editor.position;
}

void NextTopic(EditorState& editor) {
  if (editor.position < editor.count - 1) ++editor.position;
}

void EditTopic(EditorState& editor) {
  EditTopicText(editor, editor.files.CurrentTopic.Topic, 12, 6, 63);
}

void EditAddedBy(EditorState& editor) {
  EditTopicText(editor, editor.files.CurrentTopic.AddedBy, 15, 7, 35);
}

void EditChoices(EditorState& editor) {
  RunChoiceEditor(editor.files, editor.position);
}

void Delete(EditorState& editor) {
  DeleteTopic(editor.files, editor.position);
}

void Export(EditorState& editor) {
  ExportStatistics(editor.files);
}

void Quit(EditorState& editor) {
  LocalWritePlain("\r\n\r\n");
  LocalPipeWriteLn(kClosingBanner);
  CloseVotingFiles(editor.files);
  platform::Halt(0);
}

struct Command {
  char key;
  void (*run)(EditorState&);
};

constexpr Command kCommands[] = {
    {'[', PreviousTopic}, {']', NextTopic}, {'1', EditTopic}, {'2', EditAddedBy},
    {'3', EditChoices},   {'D', Delete},    {'X', Export},    {'Q', Quit},
};

// Waits for a command key, a..z taken as upper case; other keys are ignored. An extended key is
// thrown away whole: its scan code is no command (F10 would otherwise read as D).
const Command& ReadCommand() {
  platform::Keyboard& keyboard = platform::TheKeyboard();
  while (true) {
    char key = keyboard.ReadKey();
    if (key == '\0') {
      keyboard.ReadKey();
      continue;
    }
    for (const Command& command : kCommands) {
      if (command.key == shared::UpperChar(key)) return command;
    }
  }
}

}  // namespace

void RunTopicEditor(VotingFiles& files) {
  EditorState editor{files, 0, 0};
  while (true) {
    editor.count = TopicCount(files);
    if (editor.count < 1) EndWithMessage(kNoTopicsMessage, 1);
    ReadTopic(files, editor.position);
    DrawTopicScreen(editor);
    const Command& command = ReadCommand();
    // Whatever the command, the topic goes back to the file first.
    WriteTopic(files, editor.position);
    command.run(editor);
  }
}

}  // namespace voteedit
