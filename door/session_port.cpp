#include "door/session_port.h"

#include <cstdint>
#include <string>

#include "door/door_session.h"
#include "door/line/line_parameters.h"
#include "platform/console/console.h"
#include "platform/system/diagnostics.h"

namespace door {

namespace {

constexpr uint8_t kDataWaiting = 0x01;    // line status
constexpr uint8_t kCarrierDetect = 0x80;  // modem status

// A door that listens for its caller waits before anything else is drawn: the local screen says
// where, so that the sysop knows what to point a telnet client at.
void ShowListeningAddress(uint16_t port) {
  platform::TheScreen().Write("Waiting for a caller on 127.0.0.1:" + std::to_string(port) + " ...");
  platform::TheConsole().Flush();
}

}  // namespace

// Until PortOpen has found the session's line, there is none to talk to.
SessionPort::SessionPort() : LinePort(PortAddress{}, 0) {}

bool SessionPort::PortOpen() {
  const LineSetting setting = SessionLineSetting();
  std::optional<PortAddress> address = ParsePortAddress(setting.text);
  setting_fault_.clear();
  if (!address) {
    // The usual cause: a BBS that starts doors without the caller's socket writes -1 there.
    if (setting.origin == kDropFileLineOrigin) {
      std::string handle = setting.text.substr(setting.text.find(':') + 1);
      handle = handle.substr(0, handle.find(','));
      setting_fault_ = "the BBS passed no socket (" + std::string(kDropFileLineOrigin) + " is \"" +
                       handle + "\"): give the caller's line with /C";
    } else {
      setting_fault_ = "names no caller's line";
    }
    return false;
  }
  SetAddress(*address, Session.PortRate);
  const bool listens = address->kind == PortAddress::Kind::kListen;
  if (listens) ShowListeningAddress(address->port);
  const bool opened = LinePort::PortOpen();
  // The session starts on the screen as it was before the wait.
  if (listens) platform::TheScreen().ClearWindow();
  if (!opened) return false;
  Session.PortStatus = LineParameterByte(Session.PortRate, Session.PortStatus);
  return true;
}

std::string SessionPort::OpenFailure() const {
  return setting_fault_.empty() ? LinePort::OpenFailure() : setting_fault_;
}

bool SessionPort::PortCharReady() {
  const bool ready = LinePort::PortCharReady();
  Session.PortStatus = ready ? kDataWaiting : 0;
  return ready;
}

char SessionPort::PortReadChar() {
  const char c = LinePort::PortReadChar();
  // The cast keeps the byte within 0 to 255; where char is signed, 0xE9 would otherwise count as
  // -23.
  Session.PortStatus = static_cast<uint8_t>(c);
  return c;
}

bool SessionPort::PortCarrier() {
  const bool carrier = LinePort::PortCarrier();
  Session.PortStatus = carrier ? kCarrierDetect : 0;
  return carrier;
}

LineSetting SessionLineSetting() {
  return FindLineSetting(Session.PortNumber, Session.LineOption, Session.DropFileLine);
}

bool LineSettingsUsable() {
  const std::optional<std::string> unusable = UnusableLineSetting(LineOptionOfCommandLine());
  if (!unusable) return true;
  const std::string line =
      *unusable + ": names no caller's line; the forms are " + std::string(kLineForms) + ".";
  platform::Diagnostics& diagnostics = platform::TheDiagnostics();
  diagnostics.SystemLog(line);
  diagnostics.StandardError(line);
  return false;
}

void InstallSessionPort() {
  // Static, so the pointer handed over stays valid after this function returns.
  static SessionPort port;
  InstallPort(&port);
}

platform::ConsoleOptions SessionConsoleOptions(platform::ConsoleOptions options) {
  if (CallerOnStandardIo(LineOptionOfCommandLine()))
    options.input_descriptor = options.output_descriptor = -1;
  return options;
}

}  // namespace door
