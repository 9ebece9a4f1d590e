// A watcher for the monitor's benchmarks: connected to a node's monitor socket, it takes every
// frame the door sends, on a thread of its own, until it goes.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

#include "platform/lines/unix_socket.h"

namespace bench_support {

class ReadingWatcher {
 public:
  explicit ReadingWatcher(const std::string& socket_path);
  ~ReadingWatcher();
  ReadingWatcher(const ReadingWatcher&) = delete;
  ReadingWatcher& operator=(const ReadingWatcher&) = delete;

  // The bytes received so far.
  size_t Received() const { return received_.load(); }

 private:
  void Read();

  platform::UnixSocket socket_;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> received_{0};
  std::thread thread_;
};

}  // namespace bench_support
