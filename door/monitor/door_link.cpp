#include "door/monitor/door_link.h"

#include <utility>

#include "door/monitor/monitor_directory.h"
#include "platform/files/private_directory.h"
#include "platform/system/descriptor_io.h"

namespace door::monitor {

namespace {

constexpr std::string_view kNotAnswering = "the door does not answer";
// Whom a watcher trusts, in the sysop's words (for a watcher that is not root, the directory's
// owner is its own user).
constexpr std::string_view kTrustedUsers = "this watcher's user or the monitor directory's owner";

std::string RefusalText(std::optional<Refusal> why) {
  if (why == Refusal::kUserNotTaken) return "the door does not let this user watch";
  if (why == Refusal::kTooManyWatchers) return "too many watchers: the door takes no more now";
  return "the door refuses this watcher";  // for a reason of a later door's
}

NodeConnection NoLink(NodeConnection::Outcome outcome, std::string fault) {
  NodeConnection connection;
  connection.outcome = outcome;
  connection.fault = std::move(fault);
  return connection;
}

}  // namespace

DoorLink::DoorLink(platform::UnixSocket socket) : socket_(std::move(socket)) {}

bool DoorLink::Receive() {
  if (ended_) return false;
  std::string bytes;
  if (platform::ReadWaiting(socket_.Descriptor(), bytes) == platform::ReadOutcome::kEnded) {
    ended_ = true;
  }
  // Feeds what was read even when this read found the end, so frames that came just before the
  // close can still be taken with Next.
  reader_.Feed(bytes);
  return !ended_;
}

void DoorLink::SendKeys(std::string_view keys) {
  for (const std::string& frame : EncodeKeys(keys)) {
    // Stops at the first frame that does not fit, so the queue holds whole frames without a gap:
    // with 4090 bytes waiting, a 7-byte frame makes 4097 and is dropped with all that follow it.
    if (waiting_.size() + frame.size() > kKeysWaitingLimit) break;
    waiting_ += frame;
  }
  SendWaiting();
}

void DoorLink::SendWaiting() {
  if (waiting_.empty()) return;
  const std::optional<size_t> taken = platform::WriteWaiting(socket_.Descriptor(), waiting_);
  // Without a count from the write the whole queue is discarded, which also makes
  // PollOutputDescriptor return -1.
  waiting_.erase(0, taken.value_or(waiting_.size()));
}

int DoorLink::PollOutputDescriptor() {
  return waiting_.empty() ? -1 : socket_.Descriptor();
}

NodeConnection ConnectToNode(const WatchedDirectory& directory, int node) {
  using Outcome = NodeConnection::Outcome;
  const std::string path = NodeSocketPath(directory.path, node);
  const std::string not_running = "node " + std::to_string(node) + " is not running";
  const uint32_t watcher = platform::EffectiveUserId();

  const platform::SocketFileFacts file = platform::LookAtSocketFile(path);
  using Kind = platform::SocketFileFacts::Kind;
  switch (file.kind) {
    case Kind::kMissing:
      return NoLink(Outcome::kNotRunning, not_running);
    case Kind::kSymbolicLink:
      return NoLink(Outcome::kUntrusted, path + " is a symbolic link");
    case Kind::kOther:
      if (!file.error.empty()) return NoLink(Outcome::kFailed, path + ": " + file.error);
      return NoLink(Outcome::kUntrusted, path + " is not a socket");
    case Kind::kSocket:
      break;
  }
  if (!WatcherTrustsUser(file.owner, watcher, directory)) {
    return NoLink(Outcome::kUntrusted, path + " belongs to user " + std::to_string(file.owner) +
                                           ", not to " + std::string(kTrustedUsers));
  }

  // The name may have been put elsewhere since it was looked at: the program that answers counts.
  platform::ConnectResult connected = platform::ConnectTo(path);
  using Connected = platform::ConnectResult::Outcome;
  switch (connected.outcome) {
    case Connected::kNobody:
      return NoLink(Outcome::kNotRunning, not_running);
    case Connected::kBusy:
      return NoLink(Outcome::kNotAnswering, std::string(kNotAnswering));
    case Connected::kFailed:
      return NoLink(Outcome::kFailed, path + ": " + connected.reason);
    case Connected::kConnected:
      break;
  }
  const std::optional<uint32_t> door_user = connected.socket.PeerUserId();
  if (!door_user) {
    return NoLink(Outcome::kFailed, "cannot tell the user of the program at " + path);
  }
  if (!WatcherTrustsUser(*door_user, watcher, directory)) {
    // Closed unread: whatever it sent could be a door's greeting played back.
    return NoLink(Outcome::kUntrusted, "the program at " + path + " runs as user " +
                                           std::to_string(*door_user) + ", not as " +
                                           std::string(kTrustedUsers));
  }
  NodeConnection connection;
  connection.outcome = Outcome::kLinked;
  connection.link = std::make_unique<DoorLink>(std::move(connected.socket));
  return connection;
}

Greeting TakeGreeting(DoorLink& link) {
  const bool open = link.Receive();
  if (std::optional<Frame> frame = link.Next()) {
    if (frame->type == FrameType::kRefused) return RefusalText(DecodeRefusal(frame->payload));
    std::optional<NodeInfo> info;
    if (frame->type == FrameType::kInfo) info = DecodeInfo(frame->payload);
    if (info) return *info;
    return std::string("the door's answer is not understood (another version of the door?)");
  }
  if (link.Broken()) return std::string("the door's answer is not understood");
  if (!open) return std::string("the door closed the connection");
  return std::monostate{};
}

std::variant<NodeInfo, std::string> AwaitGreeting(DoorLink& link, uint64_t deadline_ms) {
  platform::Clock& clock = platform::CurrentClock();
  for (;;) {
    Greeting greeting = TakeGreeting(link);
    if (NodeInfo* info = std::get_if<NodeInfo>(&greeting)) return std::move(*info);
    if (std::string* fault = std::get_if<std::string>(&greeting)) return std::move(*fault);
    if (clock.MonotonicMs() >= deadline_ms) return std::string(kNotAnswering);
    platform::InputSource* sources[] = {&link};
    clock.WaitForInput(sources, deadline_ms);
  }
}

}  // namespace door::monitor
