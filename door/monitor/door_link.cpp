/*
 * Connects a watcher to a node's door and carries bytes both ways over that socket. ConnectToNode
 * builds a DoorLink once the peer's user has passed WatcherTrustsDoor; the other outcomes come
 * back as a fault text. Incoming bytes go through Receive into the frame reader, from which
 * TakeGreeting takes the first frame, and AwaitGreeting repeats that until there is an answer or
 * the deadline passes. Outgoing keys queue in waiting_ until the socket takes them.
 */
#include "door/monitor/door_link.h"

#include <utility>

#include "door/monitor/monitor_directory.h"
#include "platform/descriptor_io.h"

namespace door::monitor {

namespace {

constexpr std::string_view kNotAnswering = "the door does not answer";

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

NodeConnection ConnectToNode(const std::string& directory, int node) {
  NodeConnection connection;
  const std::string path = NodeSocketPath(directory, node);
  platform::ConnectResult connected = platform::ConnectTo(path);
  using Outcome = platform::ConnectResult::Outcome;
  switch (connected.outcome) {
    case Outcome::kNobody:
      connection.fault = "node " + std::to_string(node) + " is not running";
      return connection;
    case Outcome::kBusy:
      connection.running = true;
      connection.fault = std::string(kNotAnswering);
      return connection;
    case Outcome::kFailed:
      connection.fault = path + ": " + connected.reason;
      return connection;
    case Outcome::kConnected:
      break;
  }
  connection.running = true;
  const std::optional<uint32_t> door_user = connected.socket.PeerUserId();
  if (!door_user || !WatcherTrustsDoor(*door_user)) {
    connection.fault = "the program at " + path + " is another user's";
    return connection;
  }
  connection.link = std::make_unique<DoorLink>(std::move(connected.socket));
  return connection;
}

Greeting TakeGreeting(DoorLink& link) {
  const bool open = link.Receive();
  // The frame is looked at before the end of the connection, so a door that refuses and closes at
  // once is reported as refusing.
  if (std::optional<Frame> frame = link.Next()) {
    if (frame->type == FrameType::kRefused)
      return std::string("the door does not let this user watch");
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
