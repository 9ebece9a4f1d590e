// The sysop's watcher: the current terminal attached to a node's door. It shows the node's 80x25
// local screen with its status line, live, drawn as the door draws its own terminal; the sysop's
// keys, decoded as the door's local keyboard decodes them, act as that keyboard (Alt-C chats,
// Alt-H hangs up). Ctrl-] detaches and leaves the door running. A terminal too small for the
// screen shows the console's size message, and keys typed meanwhile are not sent.
#pragma once

#include <string_view>

namespace door::monitor {

// The Ctrl-] key, which leaves the node instead of reaching it.
inline constexpr char kDetachKey = 0x1D;

// Watches `node` until the session ends (its last screen stays on the terminal as text, "Node <n>:
// session ended" below it; exit code 0) or the sysop detaches (exit code 0). Exit code 1, with the
// reason on standard error, when the node cannot be watched or the connection is lost.
int WatchNode(std::string_view program, int node);

}  // namespace door::monitor
