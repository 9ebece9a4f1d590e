// A watcher's connection to a node's door, seen from the watcher: made only to a socket and a door
// of a user the watcher trusts, in a trusted monitor directory; the door's frames come in, the
// sysop's keys go out. Keys the door has not taken yet wait here up to a bound; more are lost.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "door/monitor/monitor_directory.h"
#include "door/monitor/monitor_protocol.h"
#include "platform/lines/unix_socket.h"
#include "platform/system/clock.h"

namespace door::monitor {

class DoorLink final : public platform::InputSource {
 public:
  static constexpr size_t kKeysWaitingLimit = 4096;

  explicit DoorLink(platform::UnixSocket socket);

  // Takes in what the door has sent (one read's worth); false once the connection has ended.
  bool Receive();
  // The next whole frame received; nullopt when none is complete, or once the door has sent
  // something this side does not take (Broken).
  std::optional<Frame> Next() { return reader_.Next(); }
  bool Broken() const { return reader_.Broken(); }

  // Whole PC keys for the node's keyboard.
  void SendKeys(std::string_view keys);
  // Sends what the door takes now.
  void SendWaiting();

  bool HasBufferedInput() override { return false; }
  int PollDescriptor() override { return ended_ ? -1 : socket_.Descriptor(); }
  int PollOutputDescriptor() override;

 private:
  platform::UnixSocket socket_;
  FrameReader reader_ = FrameReader::FromDoor();
  std::string waiting_;  // key frames not yet taken by the door
  bool ended_ = false;
};

struct NodeConnection {
  enum class Outcome {
    kLinked,        // `link` holds a connection to a door this watcher trusts
    kNotRunning,    // no socket at the node's name, or nothing listens on it any more
    kNotAnswering,  // a door listens there but takes no connection now
    kUntrusted,     // the name is no socket, or the socket or its program not of a trusted user
    kFailed,        // the system did not let the name be looked at or connected to
  };
  Outcome outcome = Outcome::kFailed;
  std::unique_ptr<DoorLink> link;
  std::string fault;  // why there is no link, as a text for the sysop
};

// Connects to `node`'s door in `directory`: only at a socket (no symbolic link) whose file and
// whose listening program are of users the watcher trusts (WatcherTrustsUser); nothing is read
// from the connection before its program's user is known.
NodeConnection ConnectToNode(const WatchedDirectory& directory, int node);

// The door's first frame, taken without waiting: nothing yet (std::monostate), the node's info, or
// what went wrong as a text for the sysop.
using Greeting = std::variant<std::monostate, NodeInfo, std::string>;
Greeting TakeGreeting(DoorLink& link);

// Waits for the greeting until `deadline_ms`; a door that has not answered by then is a fault.
std::variant<NodeInfo, std::string> AwaitGreeting(DoorLink& link, uint64_t deadline_ms);

}  // namespace door::monitor
