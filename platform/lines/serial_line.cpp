#include "platform/lines/serial_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

struct LineSpeed {
  uint32_t bits_per_second;
  speed_t code;
};

constexpr LineSpeed kLineSpeeds[] = {
    {300, B300},     {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},   {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400},
};

std::optional<speed_t> SpeedCode(uint32_t bits_per_second) {
  for (const LineSpeed& speed : kLineSpeeds) {
    if (speed.bits_per_second == bits_per_second) return speed.code;
  }
  return std::nullopt;
}

class SerialLine final : public DescriptorLine {
 public:
  SerialLine(int input, int output, bool owned, const termios& found)
      : DescriptorLine(input, output, owned), found_(found) {}
  ~SerialLine() override { Release(); }

  // Raw 8N1 at `speed` (or the speed it has), without software flow control, which would put
  // XON/XOFF bytes among the caller's. Hardware flow control and CLOCAL stay as the line was set.
  bool Configure(std::optional<speed_t> speed) {
    termios raw = found_;
    raw.c_iflag &=
        ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    raw.c_oflag &= ~OPOST;
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
    raw.c_cflag |= CS8 | CREAD;
    if (owned_) raw.c_cflag &= ~HUPCL;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (speed) {
      ::cfsetispeed(&raw, *speed);
      ::cfsetospeed(&raw, *speed);
    }
    return ::tcsetattr(input_, TCSANOW, &raw) == 0;
  }

  bool IsSocket() const override { return false; }

  bool Connected() override {
    if (!DescriptorLine::Connected()) return false;
    int modem_lines = 0;
    // A line without modem control (a pseudo-terminal) is connected for as long as it is open.
    if (::ioctl(input_, TIOCMGET, &modem_lines) != 0) return true;
    return (modem_lines & TIOCM_CAR) != 0;
  }

  bool HangUp() override {
    int dtr = TIOCM_DTR;
    return ::ioctl(input_, TIOCMBIC, &dtr) == 0;
  }

  std::optional<int> HeldOutput() override {
    int queued = 0;
    if (::ioctl(output_, TIOCOUTQ, &queued) != 0) return std::nullopt;
    return queued;
  }

  void WaitUntilSent(uint32_t stall_limit_ms) override {
    // What is left is in the UART; a line that stopped moving is not waited for.
    if (WaitUntilNothingHeld(stall_limit_ms)) ::tcdrain(output_);
  }

 private:
  // The settings the line was found with, without HUPCL on a device this program opened: closing
  // it would lower DTR when no one else holds it open.
  void PutBack() override {
    termios back = found_;
    if (owned_) back.c_cflag &= ~HUPCL;
    ::tcsetattr(input_, TCSANOW, &back);
  }

  termios found_;
};

// nullptr when `input` is no terminal or cannot be set; owned descriptors are closed then.
std::unique_ptr<SerialLine> Take(int input, int output, bool owned, std::optional<speed_t> speed) {
  termios found;
  if (::tcgetattr(input, &found) != 0) {
    const int error = errno;
    if (owned) {
      ::close(input);
      if (output != input) ::close(output);
    }
    errno = error;
    return NoLineErrno("no terminal");
  }
  auto line = std::make_unique<SerialLine>(input, output, owned, found);
  // Its release puts back what was found.
  if (!line->Configure(speed)) return NoLineErrno("its settings cannot be made");
  return line;
}

}  // namespace

std::unique_ptr<CallerLine> OpenSerialDevice(const std::string& path,
                                             std::optional<uint32_t> bits_per_second) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return NoLineErrno(path);
  // Non-blocking only for the open, which would otherwise wait for carrier on a modem line.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return NoLineErrno(path);
  }
  std::optional<speed_t> speed;
  if (bits_per_second) speed = SpeedCode(*bits_per_second);
  return Take(fd, fd, true, speed);
}

std::unique_ptr<CallerLine> TakeTerminal(int input, int output, bool owned) {
  return Take(input, output, owned, std::nullopt);
}

}  // namespace platform
