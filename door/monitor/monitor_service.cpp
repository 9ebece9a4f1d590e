#include "door/monitor/monitor_service.h"

#include <algorithm>
#include <utility>

#include "door/door_session.h"
#include "door/idle_limit.h"
#include "door/monitor/monitor_directory.h"
#include "door/status_line.h"
#include "platform/console/console.h"
#include "platform/system/descriptor_io.h"

namespace door::monitor {

namespace {

// Connections taken per wake-up at most, so that a flood of them cannot keep the door from its
// caller.
constexpr int kAcceptsPerWake = 8;
constexpr int kEndWaitStepMs = 50;

ScreenPicture PictureNow() {
  return PictureOf(platform::TheScreen());
}

}  // namespace

NodeInfo CurrentNodeInfo() {
  // A negative idle time is raised to 0 first, as the unsigned cast would turn -1 into 4294967295
  // seconds.
  return NodeInfo{Session.NodeNumber, MinutesLeft(),
                  static_cast<uint32_t>(std::max<int32_t>(IdleSeconds(), 0)), Session.UserName};
}

MonitorService::MonitorService(std::unique_ptr<platform::UnixListener> listener)
    : listener_(std::move(listener)), listening_(*listener_) {
  ListSources();
}

MonitorService::~MonitorService() {
  Close();
}

void MonitorService::Drawn() {
  if (links_.empty()) return;
  const ScreenPicture picture = PictureNow();
  for (const std::unique_ptr<WatcherLink>& link : links_) link->Show(picture);
}

void MonitorService::Woken() {
  if (!listener_) return;
  AcceptWaiting();
  platform::Keyboard& keyboard = platform::TheKeyboard();
  // Erasing destroys the links while sources_ still points to them, so ListSources must run before
  // the next wait.
  std::erase_if(links_, [&keyboard](const std::unique_ptr<WatcherLink>& link) {
    return !link->Serve(keyboard);
  });
  ListSources();
}

void MonitorService::AcceptWaiting() {
  for (int taken = 0; taken < kAcceptsPerWake; ++taken) {
    platform::UnixSocket connection = listener_->Accept();
    if (!connection.IsOpen()) return;
    const std::optional<uint32_t> user = connection.PeerUserId();
    // A watcher turned away is told why, as far as it takes it at once, and sent nothing else.
    if (!user || !DoorAcceptsWatcher(*user)) {
      (void)platform::WriteWaiting(connection.Descriptor(), EncodeRefusal(Refusal::kUserNotTaken));
      continue;
    }
    if (links_.size() >= kMaxWatchers) {
      (void)platform::WriteWaiting(connection.Descriptor(),
                                   EncodeRefusal(Refusal::kTooManyWatchers));
      continue;
    }
    links_.push_back(std::make_unique<WatcherLink>(std::move(connection)));
    links_.back()->Greet(CurrentNodeInfo(), PictureNow());
  }
}

void MonitorService::ListSources() {
  sources_.clear();
  if (!listener_) return;
  sources_.push_back(&listening_);
  for (const std::unique_ptr<WatcherLink>& link : links_) sources_.push_back(link.get());
}

void MonitorService::Close() {
  // Makes a second call harmless, such as the destructor's after an explicit Close.
  if (!listener_) return;
  const ScreenPicture picture = PictureNow();
  for (const std::unique_ptr<WatcherLink>& link : links_) link->End(picture);
  // Each wait counts as a full 50 ms even when the socket is writable sooner, so there are at most
  // 200 / 50 = 4 waits, shared by all watchers.
  for (int waited = 0; waited < kEndWaitMs;) {
    auto behind =
        std::find_if(links_.begin(), links_.end(),
                     [](const std::unique_ptr<WatcherLink>& link) { return link->SendWaiting(); });
    if (behind == links_.end()) break;
    platform::WaitUntilWritable((*behind)->Descriptor(), kEndWaitStepMs);
    waited += kEndWaitStepMs;
  }
  links_.clear();
  listener_.reset();
  ListSources();
}

}  // namespace door::monitor
