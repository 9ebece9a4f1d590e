#include "door/monitor/watcher_link.h"

#include <utility>

#include "platform/system/descriptor_io.h"

namespace door::monitor {

WatcherLink::WatcherLink(platform::UnixSocket socket) : socket_(std::move(socket)) {}

void WatcherLink::Greet(const NodeInfo& info, const ScreenPicture& picture) {
  waiting_ = EncodeInfo(info) + EncodePicture(picture, nullptr);
  shown_ = picture;
  SendWaiting();
}

void WatcherLink::Show(const ScreenPicture& picture) {
  if (SendWaiting()) {
    // Behind: what it missed meanwhile comes as the whole screen once it has caught up.
    shown_.reset();
    return;
  }
  if (gone_) return;
  // waiting_ is empty here, so nothing unsent is overwritten; an unchanged picture leaves it
  // empty.
  waiting_ = EncodePicture(picture, shown_ ? &*shown_ : nullptr);
  shown_ = picture;
  SendWaiting();
}

bool WatcherLink::Serve(platform::Keyboard& keyboard) {
  std::string bytes;
  if (!gone_ &&
      platform::ReadWaiting(socket_.Descriptor(), bytes) == platform::ReadOutcome::kEnded) {
    gone_ = true;
  }
  reader_.Feed(bytes);
  while (std::optional<Frame> frame = reader_.Next()) {
    const std::optional<std::string> keys = DecodeKeys(frame->payload);
    if (!keys) {
      gone_ = true;
      break;
    }
    keyboard.PutKeys(*keys);
  }
  if (reader_.Broken()) gone_ = true;
  SendWaiting();
  return !gone_;
}

void WatcherLink::End(const ScreenPicture& picture) {
  if (gone_) return;
  const bool behind = !waiting_.empty();
  // Appended, because the unsent rest may be the tail of a frame already begun.
  waiting_ += EncodePicture(picture, behind || !shown_ ? nullptr : &*shown_);
  waiting_ += EncodeSignal(FrameType::kEnded);
  SendWaiting();
}

bool WatcherLink::SendWaiting() {
  // False means nothing is left to wait for, whether all was sent or the watcher is gone.
  if (gone_ || waiting_.empty()) return false;
  const std::optional<size_t> taken = platform::WriteWaiting(socket_.Descriptor(), waiting_);
  if (!taken) {
    gone_ = true;
    waiting_.clear();
    return false;
  }
  waiting_.erase(0, *taken);
  return !waiting_.empty();
}

int WatcherLink::PollOutputDescriptor() {
  return gone_ || waiting_.empty() ? -1 : socket_.Descriptor();
}

}  // namespace door::monitor
