// One node of a BBS that starts a door the way a Linux BBS does, and the caller on the far side of
// it. The node hands the caller over in one of the ways such boards do: a pseudo-terminal for the
// door's standard input and output that the board relays to the caller (in the mode the board
// leaves it), a connected socket the door inherits at a given descriptor, or a socket the board
// listens on and the door connects back to. What the caller receives is replayed into a screen
// as the caller's terminal (PC character set) shows it. Every wait has a deadline; a door still
// running when the node goes is killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/vt_replay.h"

namespace e2e {

class BbsNode {
 public:
  // The mode a pseudo-terminal starts in.
  enum class TerminalMode {
    kKernelDefaults,  // as openpty() leaves it: cooked, echo, output processing
    kGlibcDefaults,   // <sys/ttydefaults.h>: cooked, echo, 7 bits with parity, Ctrl-C a signal
    kScrambled,       // kGlibcDefaults with control characters on odd keys (VINTR Ctrl-D, ...)
    kRaw,             // cfmakeraw
  };

  // Where the door's standard input and output are.
  enum class StandardIo {
    kCallerTerminal,   // a pseudo-terminal relayed to the caller; the door leads its session
    kConsoleTerminal,  // the board's own terminal, read by the board, not the caller's
    kUnreadTerminal,   // a pseudo-terminal whose output nobody reads
    kNull,             // /dev/null
  };

  // How the caller's socket reaches the door, beside the standard I/O.
  enum class Socket {
    kNone,
    kInheritedTcp,   // a connected loopback TCP socket at `socket_descriptor`
    kInheritedUnix,  // a connected Unix-domain socket at `socket_descriptor`
    kListenTcp,      // the door connects to the board on 127.0.0.1 (ListeningPort)
    kListenUnix,     // the door connects to the board at the path of ListenUnix
  };

  struct Launch {
    std::vector<std::string> argv = {};  // argv[0] is a path
    std::string working_directory = "";
    std::vector<std::pair<std::string, std::string>> environment = {};  // beside the inherited
    StandardIo standard_io = StandardIo::kCallerTerminal;
    TerminalMode terminal_mode = TerminalMode::kKernelDefaults;
    int columns = 80, rows = 25;  // the terminal's window; 0 x 0 when the board sets none
    // Standard error a pipe the board writes into its log; otherwise it goes where standard
    // output goes (a terminal), or into the log pipe when standard output is /dev/null.
    bool error_to_log = false;
    // With the caller on a terminal (kCallerTerminal), a socket the door inherits beside it that
    // nobody uses, as a board lets the caller's own socket leak into the door.
    Socket socket = Socket::kNone;
    int socket_descriptor = -1;
  };

  BbsNode() = default;
  BbsNode(const BbsNode&) = delete;
  BbsNode& operator=(const BbsNode&) = delete;
  ~BbsNode();

  // For a connect-back launch: the board's listening socket, made before the command line is
  // built, since the line names it. The port, or 0 when it could not be had.
  uint16_t ListenTcp();
  bool ListenUnix(const std::string& path);

  // Starts the door; false (with the reason in Error()) when it could not start.
  bool Start(const Launch& launch);
  const std::string& Error() const { return error_; }
  pid_t Pid() const { return child_; }

  // Connect-back: waits up to `limit` for the door to connect; false when it has not.
  bool AcceptDoor(std::chrono::milliseconds limit);

  // The caller: keys typed, and what the caller's terminal shows.
  void Type(std::string_view keys);
  bool WaitForScreen(std::string_view text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(15));
  std::string Screen() const { return screen_.Text(); }
  const std::string& Received() const { return received_; }
  // What the board's log pipe got.
  const std::string& Log() const { return log_; }

  // The caller goes: the board closes its end of the caller's line (the pseudo-terminal's
  // master, which hangs the terminal up, or the socket).
  void CloseCallerLine();
  // The board signals the door.
  void Signal(int number);

  // Waits for the door's end, reading on meanwhile. The exit code, 128 + the signal that ended
  // it, or nothing on time-out (the door goes on running).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(15));

 private:
  // Reads whatever is there within `wait`.
  void Pump(std::chrono::milliseconds wait);
  // Reads until nothing more is there.
  void Drain();
  bool Reap();

  pid_t child_ = -1;
  std::optional<int> exit_code_;
  int caller_ = -1;    // the board's end of the caller's line
  int terminal_ = -1;  // a pseudo-terminal's master that is not the caller's line
  bool read_terminal_ = false;
  int log_pipe_ = -1;
  bool caller_ended_ = false, terminal_ended_ = false, log_ended_ = false;
  int listener_ = -1;
  std::string listener_path_;
  int leaked_socket_ = -1;  // the board's end of a socket the door inherits unused
  std::string error_;
  std::string received_;
  std::string log_;
  test_support::VtReplay screen_{80, 25, test_support::VtReplay::Encoding::kCp437};
};

}  // namespace e2e
