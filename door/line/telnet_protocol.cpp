#include "door/line/telnet_protocol.h"

namespace door {

namespace {

constexpr uint8_t kIac = static_cast<uint8_t>(kTelnetIac);
constexpr uint8_t kDont = 254;
constexpr uint8_t kDo = 253;
constexpr uint8_t kWont = 252;
constexpr uint8_t kWill = 251;
constexpr uint8_t kSubnegotiationBegin = 250;
constexpr uint8_t kSubnegotiationEnd = 240;

constexpr uint8_t kEcho = 1;
constexpr uint8_t kSuppressGoAhead = 3;

void AppendCommand(std::string& out, uint8_t verb, uint8_t option) {
  out += static_cast<char>(kIac);
  out += static_cast<char>(verb);
  out += static_cast<char>(option);
}

}  // namespace

TelnetProtocol::TelnetProtocol(Role role) : role_(role) {
  door_.agree = kWill;
  door_.refuse = kWont;
  client_.agree = kDo;
  client_.refuse = kDont;
  if (role_ != Role::kServer) return;
  // The door echoes what the caller types and sends without go-ahead; the client sends without
  // go-ahead as well. Together that is character mode.
  door_.wanted[kEcho] = door_.wanted[kSuppressGoAhead] = true;
  client_.wanted[kSuppressGoAhead] = true;
}

std::string TelnetProtocol::Opening() {
  std::string requests;
  if (role_ != Role::kServer) return requests;
  door_.state[kEcho] = door_.state[kSuppressGoAhead] = OptionState::kRequested;
  client_.state[kSuppressGoAhead] = OptionState::kRequested;
  AppendCommand(requests, kWill, kEcho);
  AppendCommand(requests, kWill, kSuppressGoAhead);
  AppendCommand(requests, kDo, kSuppressGoAhead);
  return requests;
}

void TelnetProtocol::Receive(std::string_view bytes, std::string& data, std::string& answers) {
  for (char c : bytes) {
    const uint8_t byte = static_cast<uint8_t>(c);
    switch (stage_) {
      case Stage::kData:
        if (byte == kIac) {
          stage_ = Stage::kCommand;
        } else if (after_cr_ && (byte == '\0' || byte == '\n')) {
          after_cr_ = false;  // the second byte of Enter
        } else {
          data += c;
          after_cr_ = byte == '\r';
        }
        break;
      case Stage::kCommand:
        Command(byte, data);
        break;
      case Stage::kOption:
        Negotiate(verb_, byte, answers);
        stage_ = Stage::kData;
        break;
      case Stage::kSubnegotiation:
        if (byte == kIac) stage_ = Stage::kSubnegotiationCommand;
        break;
      case Stage::kSubnegotiationCommand:
        if (byte == kSubnegotiationEnd) {
          stage_ = Stage::kData;
        } else if (byte == kIac) {
          stage_ = Stage::kSubnegotiation;  // an FFh inside the subnegotiation
        } else {
          Command(byte, data);  // a command where its end was due: the subnegotiation is over
        }
        break;
    }
  }
}

void TelnetProtocol::Command(uint8_t byte, std::string& data) {
  stage_ = Stage::kData;
  if (byte == kIac) {
    data += static_cast<char>(kIac);
    after_cr_ = false;
  } else if (byte >= kWill && byte <= kDont) {
    verb_ = byte;
    stage_ = Stage::kOption;
  } else if (byte == kSubnegotiationBegin) {
    stage_ = Stage::kSubnegotiation;
  }
  // Every other command (no operation, go ahead, are you there, ...) asks nothing of a door.
}

void TelnetProtocol::Negotiate(uint8_t verb, uint8_t option, std::string& answers) {
  if (role_ != Role::kServer) return;
  switch (verb) {
    case kDo:
      Answer(door_, true, option, answers);
      break;
    case kDont:
      Answer(door_, false, option, answers);
      break;
    case kWill:
      Answer(client_, true, option, answers);
      break;
    case kWont:
      Answer(client_, false, option, answers);
      break;
  }
}

// Only a change of state is answered, and an option the door does not want is refused once: two
// sides that follow that rule cannot keep each other answering.
void TelnetProtocol::Answer(Side& side, bool enable, uint8_t option, std::string& answers) {
  if (!side.wanted[option]) {
    if (enable && !side.refused[option]) {
      AppendCommand(answers, side.refuse, option);
      side.refused[option] = true;
    }
    return;
  }
  OptionState& state = side.state[option];
  if (enable) {
    if (state == OptionState::kOff) AppendCommand(answers, side.agree, option);
    state = OptionState::kOn;
  } else {
    if (state == OptionState::kOn) AppendCommand(answers, side.refuse, option);
    state = OptionState::kOff;
  }
}

}  // namespace door
