#include "door/monitor/monitor_command.h"

#include <cstdio>
#include <optional>
#include <string>

#include "door/monitor/monitor_directory.h"
#include "door/monitor/monitor_list.h"
#include "door/monitor/monitor_watch.h"
#include "platform/system/command_line.h"

namespace door::monitor {

namespace {

constexpr int kUsageExitCode = 2;

// Matches by prefix, whatever follows the letter, so a malformed "/Wx" still counts as a monitor
// command and ends in the usage text.
bool IsMonitorOption(const std::string& parameter) {
  return parameter.size() >= 2 && parameter[0] == '/' &&
         (parameter[1] == 'W' || parameter[1] == 'w');
}

int Usage(std::string_view program) {
  const std::string name(program);
  std::fprintf(stderr,
               "Usage: %s /W         list the running nodes: node, caller, minutes left, idle "
               "time\n"
               "       %s /W<node>   watch node <node> (1-255): its screen, and its local "
               "keyboard\n"
               "\n"
               "While watching, the keys act as the node's local keyboard: Alt-C opens and closes "
               "a chat\nwith the caller, Alt-H hangs up; Ctrl-] leaves the node running.\n"
               "The nodes are found in $DOOR_MONITOR_DIR, else $XDG_RUNTIME_DIR/%s, else "
               "/tmp/%s-<uid>.\n",
               name.c_str(), name.c_str(), name.c_str(), name.c_str());
  return kUsageExitCode;
}

}  // namespace

bool IsMonitorCommand() {
  for (int i = 1; i <= platform::ParamCount(); ++i) {
    if (IsMonitorOption(platform::ParamStr(i))) return true;
  }
  return false;
}

int RunMonitorCommand(std::string_view program) {
  const std::string option = platform::ParamStr(1);
  if (platform::ParamCount() != 1 || !IsMonitorOption(option)) return Usage(program);
  if (option.size() == 2) return ListNodes(program);
  // The text after "/W" must be a node number: "/W12" gives 12, while "/W0", "/W07" and "/W256"
  // give the usage.
  const std::optional<int> node = NodeNumberOf(std::string_view(option).substr(2));
  if (!node) return Usage(program);
  return WatchNode(program, *node);
}

}  // namespace door::monitor
