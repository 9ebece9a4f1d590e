/*
 * Carries out a descriptor line's reads, writes and release, and keeps the reason of the last
 * failed open in one string shared by the whole program.
 */
#include "platform/lines/caller_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/system/descriptor_io.h"

namespace platform {

namespace {

std::string& NotedLineFailure() {
  static std::string reason;
  return reason;
}

}  // namespace

const std::string& LineOpenFailure() {
  return NotedLineFailure();
}

std::nullptr_t NoLine(std::string reason) {
  NotedLineFailure() = std::move(reason);
  return nullptr;
}

// Reads errno as it stands on entry, so a caller that closes descriptors first has to restore it.
std::nullptr_t NoLineErrno(const std::string& what) {
  return NoLine(what + ": " + std::strerror(errno));
}

bool DescriptorLine::ReadWaiting(std::string& bytes) {
  return platform::ReadWaiting(input_, bytes) != ReadOutcome::kEnded;
}

std::optional<size_t> DescriptorLine::WriteWaiting(std::string_view bytes) {
  return platform::WriteWaiting(output_, bytes);
}

bool DescriptorLine::Connected() {
  return !OtherSideGone(input_);
}

bool DescriptorLine::WaitUntilNothingHeld(uint32_t stall_limit_ms) {
  return WaitForEmptyQueue([this] { return HeldOutput(); }, stall_limit_ms);
}

void DescriptorLine::Release() {
  if (released_) return;
  // Set before anything is undone, so a destructor that runs after an explicit release does not
  // close a descriptor number that may by then belong to another file.
  released_ = true;
  PutBack();
  if (!owned_) return;
  ::close(input_);
  // One descriptor may serve both ways and must be closed once.
  if (output_ != input_) ::close(output_);
}

}  // namespace platform
