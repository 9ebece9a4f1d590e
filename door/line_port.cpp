#include "door/line_port.h"

#include <algorithm>
#include <iterator>

#include "platform/serial_line.h"
#include "platform/socket_line.h"

namespace door {

namespace {

constexpr char kIac = '\xFF';
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

// The rates with a line-parameter byte of their own. The byte's three-bit rate code only reaches
// 38400, and 57600 shares the code of 300; the line is set to the rate the BBS gave, not to what
// the shared code would say.
constexpr uint16_t kLineSpeeds[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600};

std::optional<uint32_t> LineSpeed(uint16_t rate) {
  if (std::find(std::begin(kLineSpeeds), std::end(kLineSpeeds), rate) == std::end(kLineSpeeds)) {
    return std::nullopt;
  }
  return rate;
}

std::unique_ptr<platform::CallerLine> OpenLine(const PortAddress& address, uint16_t rate) {
  switch (address.kind) {
    case PortAddress::Kind::kDevice:
      return platform::OpenSerialDevice(address.path, LineSpeed(rate));
    case PortAddress::Kind::kDescriptor:
      return platform::AdoptCallerDescriptors(address.descriptor, address.descriptor);
    case PortAddress::Kind::kStdio:
      return platform::AdoptCallerDescriptors(kStandardInput, kStandardOutput);
    case PortAddress::Kind::kTcp:
      return platform::ConnectTcp(address.host, address.port);
    case PortAddress::Kind::kUnix:
      return platform::ConnectUnix(address.path);
    case PortAddress::Kind::kListen:
      return platform::AcceptLoopbackCaller(address.port);
  }
  return nullptr;
}

}  // namespace

LinePort::LinePort(PortAddress address, uint16_t rate)
    : address_(std::move(address)), rate_(rate) {}

void LinePort::SetAddress(PortAddress address, uint16_t rate) {
  if (line_ != nullptr) return;
  address_ = std::move(address);
  rate_ = rate;
}

bool LinePort::PortOpen() {
  if (line_ != nullptr) return true;
  line_ = OpenLine(address_, rate_);
  if (line_ == nullptr) return false;
  input_ended_ = gone_ = dropped_ = false;
  if (line_->IsSocket() && !address_.raw) {
    // A caller accepted here has nobody else to negotiate with.
    telnet_.emplace(address_.kind == PortAddress::Kind::kListen ? TelnetFilter::Role::kServer
                                                                : TelnetFilter::Role::kRelayed);
    double_iac_ = true;
    Queue(telnet_->Opening());
    Transmit();
  }
  return true;
}

void LinePort::PortClose() {
  if (line_ == nullptr) return;
  Transmit();
  line_->Release();
  line_.reset();
  telnet_.reset();
  double_iac_ = false;
  received_.clear();
  read_position_ = 0;
}

void LinePort::PortDrain() {
  Transmit();
  if (line_ != nullptr && !gone_) line_->WaitUntilSent(kDrainStallMs);
}

// The writer sends ordinary characters one call each: such a byte costs a store. Longer texts are
// copied in runs up to the next FFh; a write is made only when the buffer is full.
void LinePort::PortSend(std::string_view text) {
  if (text.size() == 1 && transmit_used_ < kTransmitBufferSize &&
      (text[0] != kIac || !double_iac_)) {
    transmit_[transmit_used_++] = text[0];
    return;
  }
  while (!text.empty()) {
    if (transmit_used_ == kTransmitBufferSize) Transmit();
    size_t run = std::min(text.size(), kTransmitBufferSize - transmit_used_);
    const size_t iac = double_iac_ ? text.substr(0, run).find(kIac) : std::string_view::npos;
    if (iac != std::string_view::npos) run = iac + 1;
    std::copy_n(text.data(), run, transmit_.data() + transmit_used_);
    transmit_used_ += run;
    text.remove_prefix(run);
    if (iac == std::string_view::npos) continue;
    if (transmit_used_ == kTransmitBufferSize) Transmit();
    transmit_[transmit_used_++] = kIac;
  }
}

bool LinePort::PortCharReady() {
  if (!Buffered()) Receive();
  return Buffered();
}

char LinePort::PortReadChar() {
  if (!PortCharReady()) return '\0';
  const char c = received_[read_position_++];
  if (read_position_ == received_.size()) {
    received_.clear();
    read_position_ = 0;
  }
  return c;
}

bool LinePort::PortCarrier() {
  if (line_ == nullptr || gone_ || dropped_) return false;
  // Once gone, the caller is not written to or waited for any more.
  if (!line_->Connected()) gone_ = true;
  return !gone_;
}

void LinePort::PortDropDtr() {
  if (line_ == nullptr) return;
  if (!line_->HangUp()) dropped_ = true;
}

void LinePort::PortFlush() {
  Transmit();
}

bool LinePort::HasBufferedInput() {
  return Buffered();
}

int LinePort::PollDescriptor() {
  // A line that has ended stays readable for ever; it would wake every wait at once.
  return line_ != nullptr && !input_ended_ ? line_->InputDescriptor() : -1;
}

void LinePort::Receive() {
  if (line_ == nullptr || input_ended_) return;
  std::string bytes;
  if (!line_->ReadWaiting(bytes)) input_ended_ = gone_ = true;
  if (bytes.empty()) return;
  if (!telnet_) {
    received_ += bytes;
    return;
  }
  std::string answers;
  telnet_->Receive(bytes, received_, answers);
  Queue(answers);
}

void LinePort::Queue(std::string_view commands) {
  for (const char c : commands) {
    if (transmit_used_ == kTransmitBufferSize) Transmit();
    transmit_[transmit_used_++] = c;
  }
}

// Without a line (never opened, or closed) what was queued is dropped, as a driver without a port
// would.
void LinePort::Transmit() {
  if (transmit_used_ == 0) return;
  if (line_ != nullptr && !gone_) {
    if (!line_->Write(std::string_view(transmit_.data(), transmit_used_))) gone_ = true;
  }
  transmit_used_ = 0;
}

}  // namespace door
