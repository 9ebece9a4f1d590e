#include "door/monitor/node_monitor.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "door/door_session.h"
#include "door/door_start.h"
#include "door/monitor/monitor_directory.h"
#include "door/monitor/monitor_service.h"
#include "door/wait_companion.h"
#include "platform/lines/unix_socket.h"
#include "platform/system/diagnostics.h"

namespace door::monitor {

namespace {

std::optional<std::string> program_name;
std::unique_ptr<MonitorService> service;

// On standard error, which a BBS may log; not where it would land in a picture.
void NoteNoMonitor(const std::string& reason) {
  platform::Diagnostics& diagnostics = platform::TheDiagnostics();
  if (diagnostics.StandardErrorSharesATerminal()) return;
  diagnostics.StandardError("node " + std::to_string(Session.NodeNumber) +
                            " runs without a monitor: " + reason);
}

}  // namespace

void EnableMonitor(std::string_view program) {
  program_name = std::string(program);
  SetNodeService({.open = OpenMonitor, .close = CloseMonitor});
}

void OpenMonitor() {
  if (!program_name || service) return;
  const std::string directory = MonitorDirectory(*program_name);
  if (std::optional<std::string> fault = DirectoryFault(directory)) {
    NoteNoMonitor(*fault);
    return;
  }
  const std::string path = NodeSocketPath(directory, Session.NodeNumber);
  platform::ListenResult listening = platform::ListenAt(path);
  if (listening.held) {
    NoteNoMonitor("another door of the node holds " + path);
    return;
  }
  if (!listening.listener) {
    NoteNoMonitor(path + ": " + listening.reason);
    return;
  }
  service = std::make_unique<MonitorService>(std::move(listening.listener));
  SetWaitCompanion(service.get());
}

void CloseMonitor() {
  if (!service) return;
  // Withdrawn before the service is destroyed, or the waits would be left with a pointer to a dead
  // object.
  SetWaitCompanion(nullptr);
  service->Close();
  service.reset();
}

}  // namespace door::monitor
