// The telnet protocol on the caller's line (a socket, or a line marked ",telnet"): commands are
// taken out of what arrives (IAC IAC is the byte FFh; CR NUL and CR LF, the two forms a telnet
// client sends for Enter, are a single CR), and options are negotiated. The port doubles FFh in
// what it sends. A door that is itself the telnet server (it accepted the caller) sends its own
// requests and answers the client's: it offers to echo and to suppress go-ahead and asks the
// client to suppress go-ahead too, which puts the client in character mode; every other option is
// refused once. When a BBS hands the connection over, the BBS has negotiated already and nothing is
// answered.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace door {

// Telnet's "interpret as command" byte, which a byte FFh of the data is doubled into.
inline constexpr char kTelnetIac = '\xFF';

class TelnetProtocol {
 public:
  enum class Role {
    kRelayed,  // the BBS negotiated: commands are only taken out
    kServer,   // this door answers the client
  };

  explicit TelnetProtocol(Role role);

  // What the door sends first: its requests as the server, nothing otherwise.
  std::string Opening();

  // Takes the commands out of `bytes` (which may end in the middle of one): the caller's data goes
  // to `data`, the door's answers to `answers`.
  void Receive(std::string_view bytes, std::string& data, std::string& answers);

 private:
  enum class OptionState : uint8_t { kOff, kRequested, kOn };

  // One side of the options: the door's own (DO/DONT ask it, it answers WILL/WONT) or the
  // client's (WILL/WONT offer, the door answers DO/DONT).
  struct Side {
    uint8_t agree, refuse;
    std::array<OptionState, 256> state{};
    std::array<bool, 256> wanted{};
    std::array<bool, 256> refused{};
  };

  enum class Stage { kData, kCommand, kOption, kSubnegotiation, kSubnegotiationCommand };

  void Command(uint8_t byte, std::string& data);
  void Negotiate(uint8_t verb, uint8_t option, std::string& answers);
  static void Answer(Side& side, bool enable, uint8_t option, std::string& answers);

  Role role_;
  Side door_;
  Side client_;
  Stage stage_ = Stage::kData;
  uint8_t verb_ = 0;
  bool after_cr_ = false;
};

}  // namespace door
