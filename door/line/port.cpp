/*
 * Keeps one pointer to the session's port, which starts at an object that reports no input and no
 * carrier, so that ThePort can return a reference without a null test.
 */
#include "door/line/port.h"

namespace door {

namespace {

// The line when no backend is installed: no driver answers.
class NoDriverPort : public Port {
 public:
  bool PortOpen() override { return false; }
  void PortClose() override {}
  void PortDrain() override {}
  void PortSend(std::string_view) override {}
  bool PortCharReady() override { return false; }
  char PortReadChar() override { return '\0'; }
  bool PortCarrier() override { return false; }
  void PortDropDtr() override {}
  void PortFlush() override {}
  bool HasBufferedInput() override { return false; }
  int PollDescriptor() override { return -1; }
};

NoDriverPort no_driver;
Port* installed = &no_driver;

}  // namespace

Port& ThePort() {
  return *installed;
}

void InstallPort(Port* port) {
  // Only the pointer is kept, so the caller still owns the port and must keep it alive while it is
  // installed.
  installed = port != nullptr ? port : &no_driver;
}

}  // namespace door
