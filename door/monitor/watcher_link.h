// One watcher attached to the door, seen from the door: its socket, the frames that keep it up to
// date with the screen, and the keys it types, which go into the local keyboard as the sysop's. A
// watcher that stops reading holds nothing up: it is sent nothing more until it has taken what it
// was sent, and then the whole screen as it is by then.
#pragma once

#include <optional>
#include <string>

#include "door/monitor/monitor_protocol.h"
#include "platform/console/keyboard.h"
#include "platform/lines/unix_socket.h"
#include "platform/system/clock.h"

namespace door::monitor {

class WatcherLink final : public platform::InputSource {
 public:
  explicit WatcherLink(platform::UnixSocket socket);

  // The start of the connection: the node's info and the whole screen.
  void Greet(const NodeInfo& info, const ScreenPicture& picture);
  // The screen as it stands now.
  void Show(const ScreenPicture& picture);
  // Takes in what the watcher has sent (one read's worth), its keys into `keyboard`, and sends
  // what waits for it. False once the watcher has gone or has sent something that is no keys.
  bool Serve(platform::Keyboard& keyboard);
  // The session's end: the last picture and the end, after whatever still waits.
  void End(const ScreenPicture& picture);
  // Sends what the watcher takes now; true while some of it still waits.
  bool SendWaiting();

  int Descriptor() const { return socket_.Descriptor(); }

  bool HasBufferedInput() override { return false; }
  int PollDescriptor() override { return gone_ ? -1 : socket_.Descriptor(); }
  int PollOutputDescriptor() override;

 private:
  platform::UnixSocket socket_;
  FrameReader reader_ = FrameReader::FromWatcher();
  std::string waiting_;                 // frames not yet taken by the watcher
  std::optional<ScreenPicture> shown_;  // what the watcher shows once it has taken them
  bool gone_ = false;
};

}  // namespace door::monitor
