// The caller's connection as the operating system hands it to a door: a serial device or
// terminal, a socket, or a pair of pipes (serial_line, socket_line, stream_line; handed_line
// takes over descriptors of any of these kinds). Neither reading nor writing waits.
#pragma once

#include <cstddef>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class CallerLine {
 public:
  virtual ~CallerLine() = default;

  // The descriptor that becomes readable when the caller sends something or goes away.
  virtual int InputDescriptor() const = 0;
  // The descriptor that becomes writable when the line can take more output.
  virtual int OutputDescriptor() const = 0;
  // A socket: the caller may speak telnet on it.
  virtual bool IsSocket() const = 0;
  // Appends what has arrived, without waiting. False once the line has ended: the other side
  // closed it or hung up, or it failed.
  [[nodiscard]] virtual bool ReadWaiting(std::string& bytes) = 0;
  // Writes what the line takes now, without waiting: the number of bytes taken (0 when it is
  // full), or nullopt once the line has ended.
  [[nodiscard]] virtual std::optional<size_t> WriteWaiting(std::string_view bytes) = 0;
  // The other side is still there: carrier detect on a line with modem control, otherwise not
  // hung up and not closed.
  virtual bool Connected() = 0;
  // Hangs the caller up where the line has a way to: DTR lowered on a modem line, a socket shut
  // down. False when it has none (a pseudo-terminal, a pipe); nothing is changed then.
  virtual bool HangUp() = 0;
  // How much of what was written this machine still holds for the line: not yet sent on (a serial
  // line), not yet read (a pipe), not yet taken by the other side (a socket). A count in the
  // system's own measure, which tells by its falls that the line moves; nullopt when the line
  // cannot tell. A pseudo-terminal always answers 0: there only the writes it takes tell.
  virtual std::optional<int> HeldOutput() = 0;
  // The other side's system answers for its reader, who takes nothing now: on a TCP connection
  // whose window is shut, the probes of the window are acknowledged. Such a caller's program reads
  // too slowly to open the window yet (its system opens it only once a good part of it is free, and
  // is asked less and less often), or not at all; either way the connection has not gone, and only
  // the caller's keys, or their absence, can tell more. False where the line cannot tell.
  virtual bool OtherSideAnswers() { return false; }
  // Returns once what was written has left this machine's buffers, or once the amount waiting has
  // not fallen for `stall_limit_ms` (a line that does not move, or a caller who stopped reading).
  virtual void WaitUntilSent(uint32_t stall_limit_ms) = 0;
  // Gives the line back: its terminal settings as they were found, the descriptors this program
  // opened closed. Descriptors it was handed stay open; nothing is hung up.
  virtual void Release() = 0;
};

// What every line on descriptors has in common: the descriptors to read from and write to, reads
// and writes that never wait, and a release that closes them when this program opened them.
class DescriptorLine : public CallerLine {
 public:
  // `owned`: the descriptors are closed at release.
  DescriptorLine(int input, int output, bool owned)
      : input_(input), output_(output), owned_(owned) {}
  ~DescriptorLine() override { Release(); }

  int InputDescriptor() const override { return input_; }
  int OutputDescriptor() const override { return output_; }
  bool ReadWaiting(std::string& bytes) override;
  std::optional<size_t> WriteWaiting(std::string_view bytes) override;
  bool Connected() override;
  // Waits for HeldOutput to fall to 0.
  void WaitUntilSent(uint32_t stall_limit_ms) override { WaitUntilNothingHeld(stall_limit_ms); }
  // Puts back what the line changed (PutBack), then closes the descriptors it owns; once.
  void Release() final;

 protected:
  // See platform::WaitForEmptyQueue; true when HeldOutput reached 0.
  bool WaitUntilNothingHeld(uint32_t stall_limit_ms);
  // What Release puts back before it closes anything; nothing by default. A line that puts
  // something back releases itself in its own destructor, while its PutBack is still there.
  virtual void PutBack() {}

  int input_;
  int output_;
  bool owned_;

 private:
  bool released_ = false;
};

// Why the last caller's line that could not be opened could not, in the sysop's words
// ("connect to 127.0.0.1:2323: Connection refused"); empty before any failure.
const std::string& LineOpenFailure();
// Notes `reason` as that, and answers nullptr for the open that failed.
std::nullptr_t NoLine(std::string reason);
// NoLine of `what` and the system's reason of errno.
std::nullptr_t NoLineErrno(const std::string& what);

}  // namespace platform
