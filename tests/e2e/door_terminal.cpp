/*
 * Keeps a screen in step with a pseudo-terminal session: the waits replay the session's new output
 * into it, so Screen() is only as fresh as the last wait, while Output() reads the session
 * directly.
 */
#include "tests/e2e/door_terminal.h"

namespace e2e {

using Clock = std::chrono::steady_clock;

bool DoorTerminal::Start(const std::string& program, const std::string& directory,
                         const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& environment,
                         int columns, int rows) {
  PtySession::Options options;
  options.program = program;
  options.arguments = arguments;
  options.working_directory = directory;
  options.environment = environment;
  options.columns = columns;
  options.rows = rows;
  return session_.Start(options);
}

void DoorTerminal::Replay() {
  const std::string& output = session_.Output();
  // The screen keeps its state between calls, so only bytes past replayed_ go in: with 100 of 150
  // replayed, the last 50.
  screen_.Feed(std::string_view(output).substr(replayed_));
  replayed_ = output.size();
}

bool DoorTerminal::WaitForScreen(std::string_view text, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (true) {
    Replay();
    if (screen_.Text().find(text) != std::string::npos) return true;
    // Tested after the search, so even a zero timeout looks once.
    if (Clock::now() >= deadline) return false;
    session_.WaitForQuiet(std::chrono::milliseconds(10), std::chrono::milliseconds(100));
  }
}

std::optional<int> DoorTerminal::WaitForExit(std::chrono::milliseconds timeout) {
  std::optional<int> code = session_.WaitForExit(timeout);
  // Done on time-out too, so Screen() includes output collected during the wait.
  Replay();
  return code;
}

}  // namespace e2e
