#include "door/line/line_port.h"

#include <algorithm>
#include <iterator>

#include "platform/lines/handed_line.h"
#include "platform/lines/serial_line.h"
#include "platform/lines/socket_line.h"
#include "platform/system/clock.h"
#include "platform/system/descriptor_io.h"

namespace door {

namespace {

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
  if (line_ == nullptr) {
    open_failure_ = platform::LineOpenFailure();
    return false;
  }
  input_ended_ = gone_ = dropped_ = false;
  held_output_.reset();
  cr_nul_ = CrNulFilter();
  if (address_.utf8) {
    to_utf8_.emplace();
    from_utf8_.emplace();
  }
  if (address_.telnet || (line_->IsSocket() && !address_.raw)) {
    // A caller accepted here has nobody else to negotiate with.
    telnet_.emplace(address_.kind == PortAddress::Kind::kListen ? TelnetProtocol::Role::kServer
                                                                : TelnetProtocol::Role::kRelayed);
    double_iac_ = true;
    Queue(telnet_->Opening());
    Transmit(Queued());
  }
  return true;
}

void LinePort::PortClose() {
  if (line_ == nullptr) return;
  Transmit(Queued());
  DropQueued();
  line_->Release();
  line_.reset();
  telnet_.reset();
  double_iac_ = false;
  to_utf8_.reset();
  from_utf8_.reset();
  received_.clear();
  read_position_ = 0;
}

// Sends everything, sleeping while the line has no room, until a line that takes nothing for
// kDrainStallMs is given up; then waits until the line itself has sent it on.
void LinePort::PortDrain() {
  platform::Clock& clock = platform::CurrentClock();
  uint64_t last_progress = clock.MonotonicMs();
  while (Queued() > 0 && Alive()) {
    if (Transmit(Queued()) || HeldOutputFell()) {
      last_progress = clock.MonotonicMs();
      continue;
    }
    const uint64_t waited = clock.MonotonicMs() - last_progress;
    if (waited >= kDrainStallMs) break;
    platform::WaitUntilWritable(line_->OutputDescriptor(),
                                static_cast<int>(kDrainStallMs - waited));
  }
  if (Queued() == 0 && Alive()) line_->WaitUntilSent(kDrainStallMs);
}

// What the writer sends is stored; full blocks go to the line at once, as far as it takes them.
void LinePort::PortSend(std::string_view text) {
  if (to_utf8_) {
    encoded_.clear();
    to_utf8_->Encode(text, encoded_);
    text = encoded_;
  }
  if (!double_iac_) {
    Queue(text);
  } else {
    for (size_t iac; (iac = text.find(kTelnetIac)) != std::string_view::npos;) {
      Queue(text.substr(0, iac + 1));
      Queue(std::string_view(&kTelnetIac, 1));
      text.remove_prefix(iac + 1);
    }
    Queue(text);
  }
  while (Queued() >= kTransmitBufferSize && Transmit(kTransmitBufferSize)) {
  }
  // The wait may itself send (the time limit's last line): that goes into the queue only.
  while (transmit_wait_ != nullptr && !in_transmit_wait_ && Queued() >= kQueueLimit && Alive()) {
    in_transmit_wait_ = true;
    struct Leave {
      bool& flag;
      ~Leave() { flag = false; }
    } leave{in_transmit_wait_};
    transmit_wait_();
    while (Queued() > 0 && Transmit(Queued())) {
    }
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
  if (!line_->Connected()) {
    gone_ = true;
  } else if (Queued() > 0 && Stalled()) {
    gone_ = true;
    DropQueued();
  }
  return !gone_;
}

void LinePort::PortDropDtr() {
  if (line_ == nullptr) return;
  if (!line_->HangUp()) dropped_ = true;
}

void LinePort::PortFlush() {
  Transmit(Queued());
}

bool LinePort::HasBufferedInput() {
  return Buffered();
}

int LinePort::PollDescriptor() {
  // A line that has ended stays readable for ever; it would wake every wait at once.
  return line_ != nullptr && !input_ended_ ? line_->InputDescriptor() : -1;
}

int LinePort::PollOutputDescriptor() {
  return Alive() && Queued() > 0 ? line_->OutputDescriptor() : -1;
}

void LinePort::Receive() {
  if (line_ == nullptr || input_ended_) return;
  std::string bytes;
  if (!line_->ReadWaiting(bytes)) input_ended_ = gone_ = true;
  if (bytes.empty()) return;
  std::string filtered;
  std::string& data = from_utf8_ ? filtered : received_;
  if (telnet_) {
    std::string answers;
    telnet_->Receive(bytes, data, answers);
    Queue(answers);
  } else {
    cr_nul_.Receive(bytes, data);
  }
  if (from_utf8_) from_utf8_->Decode(filtered, received_);
}

void LinePort::Queue(std::string_view bytes) {
  if (bytes.empty()) return;
  if (Queued() == 0) {
    outgoing_.clear();
    outgoing_start_ = 0;
    last_progress_ms_ = platform::CurrentClock().MonotonicMs();
  }
  outgoing_.append(bytes);
}

bool LinePort::Transmit(size_t limit) {
  if (Queued() == 0) return false;
  if (!Alive()) {
    DropQueued();
    return false;
  }
  const std::string_view block(outgoing_.data() + outgoing_start_, std::min(limit, Queued()));
  const std::optional<size_t> taken = line_->WriteWaiting(block);
  if (!taken) {
    gone_ = true;
    DropQueued();
    return false;
  }
  if (*taken == 0) return false;
  outgoing_start_ += *taken;
  last_progress_ms_ = platform::CurrentClock().MonotonicMs();
  held_output_.reset();  // the write itself counts; the next look starts the count again
  // The sent part is given back once it is the larger part, so the queue never grows by it.
  if (outgoing_start_ > outgoing_.size() / 2) {
    outgoing_.erase(0, outgoing_start_);
    outgoing_start_ = 0;
  }
  return true;
}

bool LinePort::HeldOutputFell() {
  const std::optional<int> held = line_->HeldOutput();
  const bool fell = held && held_output_ && *held < *held_output_;
  held_output_ = held;
  return fell;
}

bool LinePort::Stalled() {
  const uint64_t now = platform::CurrentClock().MonotonicMs();
  // A caller whose system answers is there, however slowly its reader takes (see
  // CallerLine::OtherSideAnswers); the idle limit ends a session whose caller types nothing.
  if (HeldOutputFell() || line_->OtherSideAnswers()) last_progress_ms_ = now;
  return now - last_progress_ms_ >= kStallLimitMs;
}

void LinePort::DropQueued() {
  outgoing_.clear();
  outgoing_start_ = 0;
}

}  // namespace door
