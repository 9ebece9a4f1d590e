#include "door/monitor/monitor_watch.h"

#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "door/monitor/door_link.h"
#include "door/monitor/monitor_directory.h"
#include "door/monitor/monitor_protocol.h"
#include "platform/console/console.h"
#include "platform/console/terminal_size.h"
#include "platform/files/program_exit.h"

namespace door::monitor {

namespace {

constexpr uint64_t kGreetingWaitMs = 5000;
constexpr int kTerminal = 1;  // standard output, where the console draws

enum class WatchEnd { kSessionEnded, kDetached, kLost, kNotUnderstood };

struct EndNote {
  WatchEnd end;
  const char* text;
  int exit_code;
};

constexpr EndNote kEndNotes[] = {
    {WatchEnd::kSessionEnded, "session ended", 0},
    {WatchEnd::kDetached, "detached; the session goes on", 0},
    {WatchEnd::kLost, "the connection to the door was lost", 1},
    {WatchEnd::kNotUnderstood, "the door sent what this watcher does not understand", 1},
};

// The node's last screen as text, kept for the terminal once the watcher's own screen is gone: how
// the session ended stays readable above the note that it did. Control-range bytes stand for
// their pictures on the PC screen and are kept as such; the trailing blanks of a row go.
void KeepLastScreen() {
  const platform::Screen& screen = platform::TheScreen();
  std::string text;
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    std::string line;
    for (int column = 1; column <= platform::Screen::kColumns; ++column) {
      line += static_cast<char>(screen.At(column, row).character);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\r\n";
  }
  platform::TheConsole().KeepAfterEnd(text);
}

int Fail(std::string_view program, int node, const std::string& reason) {
  std::fprintf(stderr, "%.*s: cannot watch node %d: %s\n", static_cast<int>(program.size()),
               program.data(), node, reason.c_str());
  return 1;
}

// The picture onto the console's screen, which draws it at the next wait.
void Show(const ScreenPicture& picture, platform::Screen& screen) {
  for (int cell = 0; cell < kCells; ++cell) {
    const platform::Cell& shown = picture.cells[cell];
    screen.WriteDirect(cell % platform::Screen::kColumns + 1, cell / platform::Screen::kColumns + 1,
                       std::string_view(reinterpret_cast<const char*>(&shown.character), 1),
                       shown.attribute);
  }
  screen.MoveCursor(picture.cursor_column, picture.cursor_row);
  screen.SetCursorShape(picture.cursor_hidden ? platform::CursorShape::kHidden
                                              : platform::CursorShape::kUnderline);
}

// Applies the frames that have come; an end when the door ends the watch.
std::optional<WatchEnd> TakeFrames(DoorLink& link, ScreenPicture& picture) {
  const bool open = link.Receive();
  while (std::optional<Frame> frame = link.Next()) {
    switch (frame->type) {
      case FrameType::kPicture:
      case FrameType::kChanges:
        if (!ApplyPicture(*frame, picture)) return WatchEnd::kNotUnderstood;
        Show(picture, platform::TheScreen());
        break;
      case FrameType::kEnded:
        return WatchEnd::kSessionEnded;
      case FrameType::kInfo:
      case FrameType::kRefused:
      case FrameType::kKeys:
        return WatchEnd::kNotUnderstood;
    }
  }
  if (link.Broken()) return WatchEnd::kNotUnderstood;
  if (!open) return WatchEnd::kLost;
  return std::nullopt;
}

// The keys typed since the last look, whole; detached on Ctrl-].
std::optional<WatchEnd> SendKeys(DoorLink& link) {
  platform::Keyboard& keyboard = platform::TheKeyboard();
  std::string keys;
  while (keyboard.KeyByteWaiting()) {
    const char key = keyboard.ReadKey();
    if (key == kDetachKey) return WatchEnd::kDetached;
    keys += key;
    if (key == '\0' && keyboard.KeyByteWaiting()) keys += keyboard.ReadKey();
  }
  // Typed at a screen the sysop cannot see: they could act on what is hidden.
  if (!keys.empty() && platform::ScreenFitsTerminal(kTerminal)) link.SendKeys(keys);
  link.SendWaiting();
  return std::nullopt;
}

WatchEnd Watch(DoorLink& link) {
  ScreenPicture picture;
  for (;;) {
    if (std::optional<WatchEnd> end = TakeFrames(link, picture)) return *end;
    if (std::optional<WatchEnd> end = SendKeys(link)) return *end;
    platform::InputSource* sources[] = {&link};
    platform::TheKeyboard().WaitForInput(sources, platform::kNoDeadline);
  }
}

}  // namespace

int WatchNode(std::string_view program, int node) {
  const std::variant<WatchedDirectory, std::string> directory =
      DirectoryToWatch(MonitorDirectory(program));
  if (const std::string* fault = std::get_if<std::string>(&directory)) {
    return Fail(program, node, *fault);
  }
  NodeConnection connection = ConnectToNode(std::get<WatchedDirectory>(directory), node);
  if (!connection.link) return Fail(program, node, connection.fault);
  std::variant<NodeInfo, std::string> greeting =
      AwaitGreeting(*connection.link, platform::CurrentClock().MonotonicMs() + kGreetingWaitMs);
  if (std::string* fault = std::get_if<std::string>(&greeting)) return Fail(program, node, *fault);

  // The sysop's Ctrl-C is a key for the node, as at the node's own keyboard.
  platform::StartConsole(platform::ConsoleOptions{.ctrl_break_ends_program = false});
  WatchEnd end = WatchEnd::kLost;
  const int exit_code = platform::RunProgram([&] {
    end = Watch(*connection.link);
    if (end == WatchEnd::kSessionEnded) KeepLastScreen();
  });
  if (exit_code != 0) return exit_code;
  // Below the last screen, which the console has kept for the terminal.
  for (const EndNote& note : kEndNotes) {
    if (note.end != end) continue;
    std::FILE* stream = note.exit_code == 0 ? stdout : stderr;
    std::fprintf(stream, "Node %d: %s\n", node, note.text);
    std::fflush(stream);
    return note.exit_code;
  }
  return 1;
}

}  // namespace door::monitor
