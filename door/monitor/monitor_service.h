// The door's side of its monitor: the listening socket, the watchers attached to it, and their
// part in every wait of the door (door::WaitCompanion). A watcher is taken when it connects, if it
// is the door's own user or root; it is greeted with the node's info and the screen, sent what
// changed whenever the console draws, and its keys go into the local keyboard. With nobody
// attached the service only adds its listening socket to the door's waits.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "door/monitor/monitor_protocol.h"
#include "door/monitor/watcher_link.h"
#include "door/wait_companion.h"
#include "platform/lines/unix_socket.h"
#include "platform/system/clock.h"

namespace door::monitor {

class MonitorService final : public WaitCompanion {
 public:
  // More watchers at once are turned away, told so.
  static constexpr size_t kMaxWatchers = 16;
  // How long the end of the session waits for watchers to take its last frames, after the caller
  // has been handed back: a BBS may not wait long for its door to end.
  static constexpr int kEndWaitMs = 200;

  explicit MonitorService(std::unique_ptr<platform::UnixListener> listener);
  ~MonitorService() override;

  void Drawn() override;
  std::span<platform::InputSource* const> WakeSources() override { return sources_; }
  void Woken() override;

  // The session has ended: every watcher gets the last picture and the end (within kEndWaitMs),
  // then the connections and the listening socket are closed and the socket file removed.
  void Close();

 private:
  // The listening socket as a source of the door's waits.
  class Listening : public platform::InputSource {
   public:
    explicit Listening(const platform::UnixListener& listener) : listener_(listener) {}
    bool HasBufferedInput() override { return false; }
    int PollDescriptor() override { return listener_.Descriptor(); }

   private:
    const platform::UnixListener& listener_;
  };

  void AcceptWaiting();
  void ListSources();

  std::unique_ptr<platform::UnixListener> listener_;
  Listening listening_;
  std::vector<std::unique_ptr<WatcherLink>> links_;
  std::vector<platform::InputSource*> sources_;
};

// The node's info as a watcher or the node list sees it now.
NodeInfo CurrentNodeInfo();

}  // namespace door::monitor
