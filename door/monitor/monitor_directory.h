// The monitor directory, where every running door session keeps its monitor socket: where it is,
// the rules it must meet to be trusted, the node sockets in it, and the users that either end of a
// monitor connection accepts at the other.
//
// The directory is $DOOR_MONITOR_DIR when that is set, else $XDG_RUNTIME_DIR/<program>, else
// /tmp/<program>-<uid>; node N's socket in it is node<N>.sock. It must be a directory (not a
// symbolic link) that its user owns and that nobody else may write to: whoever may write there
// could put a socket of their own in a door's place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace door::monitor {

// The monitor directory of `program` (the door's command name) for this user.
std::string MonitorDirectory(std::string_view program);

// The socket of `node` in `directory`.
std::string NodeSocketPath(const std::string& directory, int node);
// A node number as the monitor writes it: 1 to 255 in decimal, without leading zeros.
std::optional<int> NodeNumberOf(std::string_view digits);
// The node of a socket's file name ("node12.sock": 12); nullopt for any other name.
std::optional<int> NodeOfSocketName(std::string_view name);

// What keeps a door from serving in `directory`, as a text for the sysop; nullopt when it can. A
// missing directory is made (mode 0700).
std::optional<std::string> DirectoryFault(const std::string& directory);

// A monitor directory a watcher has found fit to watch in.
struct WatchedDirectory {
  std::string path;
  uint32_t owner = 0;
};

// `directory` as a watcher may use it (never made: a missing one is a fault; root may watch in
// another user's), or what keeps it from being used, as a text for the sysop.
std::variant<WatchedDirectory, std::string> DirectoryToWatch(const std::string& directory);

// A door takes watchers of its own user and root.
bool DoorAcceptsWatcher(uint32_t watcher_user);
// The one rule of a watcher (of the user `watcher`) for a node's socket file and for the program
// that listens on it: `user` must be the watcher's own; a watcher that is root also trusts root's
// and those of the owner of the monitor directory it watches in.
bool WatcherTrustsUser(uint32_t user, uint32_t watcher, const WatchedDirectory& directory);

}  // namespace door::monitor
