#include "door/monitor/monitor_list.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "door/monitor/door_link.h"
#include "door/monitor/monitor_directory.h"
#include "platform/files/private_directory.h"
#include "platform/system/clock.h"
#include "shared/cp437.h"

namespace door::monitor {

namespace {

// How long the list waits for the doors to answer, all at once.
constexpr uint64_t kAnswerWaitMs = 2000;
constexpr size_t kCallerWidth = 30;

// Without a link, the greeting already holds the fault from connecting. With one, it stays
// std::monostate until the door answers or fails.
struct NodeRow {
  int node;
  std::unique_ptr<DoorLink> link;
  Greeting greeting;
};

// The caller's name in the terminal's UTF-8, cut or filled to the column's width.
std::string CallerColumn(const std::string& name) {
  std::string column;
  const size_t shown = std::min(name.size(), kCallerWidth);
  for (size_t i = 0; i < shown; ++i) column += shared::Cp437ToUtf8(static_cast<uint8_t>(name[i]));
  column.append(kCallerWidth - shown, ' ');
  return column;
}

std::string IdleText(uint32_t seconds) {
  char text[32];
  if (seconds >= 3600) {
    // 3725 seconds gives 1:02:05: 3725 / 3600 is 1, 62 % 60 is 2 and 3725 % 60 is 5. Below an hour
    // the hours are left out, so 75 gives 1:15.
    std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
  }
  return text;
}

std::string RowText(const NodeRow& row) {
  char number[16];
  // Four digits and two spaces line up with the heading "Node  ", as the 12 places for the minutes
  // below do with "Minutes left".
  std::snprintf(number, sizeof number, "%4d  ", row.node);
  const std::string node = number;
  if (const NodeInfo* info = std::get_if<NodeInfo>(&row.greeting)) {
    char numbers[48];
    std::snprintf(numbers, sizeof numbers, "  %12d  %s", info->minutes_left,
                  IdleText(info->idle_seconds).c_str());
    return node + CallerColumn(info->caller) + numbers;
  }
  if (const std::string* fault = std::get_if<std::string>(&row.greeting)) {
    return node + "(" + *fault + ")";
  }
  return node + "(the door does not answer)";
}

void Note(std::string_view program, const std::string& text) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(),
               text.c_str());
}

// The nodes whose socket names are in `names`, in order.
std::vector<int> NodesOf(const std::vector<std::string>& names) {
  std::vector<int> nodes;
  for (const std::string& name : names) {
    if (std::optional<int> node = NodeOfSocketName(name)) nodes.push_back(*node);
  }
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

// Connects to every node at once. A socket that nobody listens on any more (a door that died) is
// left out; so is one that the watcher would not watch, with a line on standard error, since a
// monitor directory root looks into may hold what its owner put there.
std::vector<NodeRow> Connect(std::string_view program, const WatchedDirectory& directory,
                             const std::vector<int>& nodes) {
  using Outcome = NodeConnection::Outcome;
  std::vector<NodeRow> rows;
  for (int node : nodes) {
    NodeConnection connection = ConnectToNode(directory, node);
    switch (connection.outcome) {
      case Outcome::kLinked:
        rows.push_back(NodeRow{node, std::move(connection.link), std::monostate{}});
        break;
      case Outcome::kNotAnswering:
        rows.push_back(NodeRow{node, nullptr, std::move(connection.fault)});
        break;
      case Outcome::kNotRunning:
        break;
      case Outcome::kUntrusted:
      case Outcome::kFailed:
        Note(program, "node " + std::to_string(node) + " left out: " + connection.fault);
        break;
    }
  }
  return rows;
}

void AwaitAnswers(std::vector<NodeRow>& rows) {
  platform::Clock& clock = platform::CurrentClock();
  // The deadline is fixed once for all rows, so three silent doors cost 2 seconds together, not 6.
  const uint64_t deadline = clock.MonotonicMs() + kAnswerWaitMs;
  for (;;) {
    std::vector<platform::InputSource*> waiting;
    for (NodeRow& row : rows) {
      // Rows that are settled are skipped, so each round reads and waits on just the doors still
      // to answer.
      if (!row.link || !std::holds_alternative<std::monostate>(row.greeting)) continue;
      row.greeting = TakeGreeting(*row.link);
      if (std::holds_alternative<std::monostate>(row.greeting)) waiting.push_back(row.link.get());
    }
    if (waiting.empty() || clock.MonotonicMs() >= deadline) return;
    clock.WaitForInput(waiting, deadline);
  }
}

}  // namespace

int ListNodes(std::string_view program) {
  const std::string path = MonitorDirectory(program);
  std::vector<NodeRow> rows;
  if (platform::LookAtDirectory(path).kind != platform::DirectoryFacts::Kind::kMissing) {
    const std::variant<WatchedDirectory, std::string> directory = DirectoryToWatch(path);
    if (const std::string* fault = std::get_if<std::string>(&directory)) {
      Note(program, "cannot list the nodes: " + *fault);
      return 1;
    }
    const platform::DirectoryEntries entries = platform::EntriesOf(path);
    if (!entries.error.empty()) {
      Note(program, "cannot list the nodes: " + path + ": " + entries.error);
      return 1;
    }
    rows = Connect(program, std::get<WatchedDirectory>(directory), NodesOf(entries.names));
    AwaitAnswers(rows);
  }
  if (rows.empty()) {
    std::printf("No node is running (monitor directory %s).\n", path.c_str());
    return 0;
  }
  std::printf("Node  %-*s  Minutes left  Idle\n", static_cast<int>(kCallerWidth), "Caller");
  for (const NodeRow& row : rows) std::printf("%s\n", RowText(row).c_str());
  return 0;
}

}  // namespace door::monitor
