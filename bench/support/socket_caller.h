// The caller of a socket benchmark: the other end of a socketpair, read by a thread of its own as
// fast as it comes, and able to type a key once a given amount has arrived.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>
#include <thread>

namespace bench_support {

class SocketCaller {
 public:
  SocketCaller();
  ~SocketCaller();
  SocketCaller(const SocketCaller&) = delete;
  SocketCaller& operator=(const SocketCaller&) = delete;

  // The door's end of the socketpair, and the caller's own.
  int DoorEnd() const { return door_end_; }
  int CallerEnd() const { return caller_end_; }
  // Bytes received so far.
  size_t Received() const { return received_.load(std::memory_order_acquire); }
  // Waits until `bytes` more than at the last WaitFor have arrived, running `pump` (what sends
  // them on, when the sender holds some back) while they have not; false when they have not after
  // kWaitLimit, for the benchmark to stop with an error instead of spinning.
  static constexpr std::chrono::seconds kWaitLimit{10};
  [[nodiscard]] bool WaitFor(size_t bytes, const std::function<void()>& pump = {});

  // A blank goes to `fd` (the caller's end, or a terminal) once `bytes` more than so far have
  // arrived; KeyWritten tells when it has, KeyWrittenAt when.
  void TypeKeyAfter(size_t bytes, int fd);
  bool KeyWritten() const { return key_written_.load(); }
  std::chrono::steady_clock::time_point KeyWrittenAt() const { return key_written_at_; }

 private:
  int door_end_ = -1, caller_end_ = -1;
  std::atomic<size_t> received_ = 0;
  size_t target_ = 0;
  std::atomic<size_t> key_after_ = 0;
  std::atomic<int> key_descriptor_ = -1;
  std::atomic<bool> key_written_ = false;
  std::chrono::steady_clock::time_point key_written_at_;
  std::thread reader_;
};

// Plain write() until every byte is in: what a copy into the socket costs.
void WriteAll(int fd, std::string_view bytes);

}  // namespace bench_support
