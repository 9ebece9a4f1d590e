#include "door/monitor/node_monitor.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "door/door_session.h"
#include "door/key_input.h"
#include "door/monitor/monitor_directory.h"
#include "door/monitor/monitor_service.h"
#include "platform/standard_streams.h"
#include "platform/unix_socket.h"

namespace door::monitor {

namespace {

std::optional<std::string> program_name;
std::unique_ptr<MonitorService> service;

void NoteNoMonitor(const std::string& reason) {
  if (platform::StandardErrorSharesATerminal()) return;
  std::fprintf(stderr, "%s: node %d runs without a monitor: %s\n", program_name->c_str(),
               Session.NodeNumber, reason.c_str());
  std::fflush(stderr);
}

}  // namespace

void EnableMonitor(std::string_view program) {
  program_name = std::string(program);
}

void OpenMonitor() {
  if (!program_name || service) return;
  const std::string directory = MonitorDirectory(*program_name);
  if (std::optional<std::string> fault = DirectoryFault(directory, DirectoryUse::kServe)) {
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
  SetWaitCompanion(nullptr);
  service->Close();
  service.reset();
}

}  // namespace door::monitor
