/*
 * The constructor's thread alternates a bounded poll with a read and adds to an atomic count; the
 * destructor raises a flag and joins it.
 */
#include "bench/support/reading_watcher.h"

#include <poll.h>

#include "platform/system/descriptor_io.h"

namespace bench_support {

namespace {

// How often the reader looks whether it is to stop.
constexpr int kStopLookMs = 20;

}  // namespace

ReadingWatcher::ReadingWatcher(const std::string& socket_path)
    : socket_(platform::ConnectTo(socket_path).socket), thread_([this] { Read(); }) {}

ReadingWatcher::~ReadingWatcher() {
  stop_.store(true);
  thread_.join();
}

void ReadingWatcher::Read() {
  while (!stop_.load() && socket_.IsOpen()) {
    pollfd readable{socket_.Descriptor(), POLLIN, 0};
    // A timeout returns 0 and leads back to the stop check, so a quiet socket delays the join by
    // about 20 ms.
    if (::poll(&readable, 1, kStopLookMs) <= 0) continue;
    std::string bytes;
    if (platform::ReadWaiting(socket_.Descriptor(), bytes) == platform::ReadOutcome::kEnded) return;
    received_.fetch_add(bytes.size());
  }
}

}  // namespace bench_support
