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

namespace door::monitor {

// The monitor directory of `program` (the door's command name) for this user.
std::string MonitorDirectory(std::string_view program);

// The socket of `node` in `directory`.
std::string NodeSocketPath(const std::string& directory, int node);
// A node number as the monitor writes it: 1 to 255 in decimal, without leading zeros.
std::optional<int> NodeNumberOf(std::string_view digits);
// The node of a socket's file name ("node12.sock": 12); nullopt for any other name.
std::optional<int> NodeOfSocketName(std::string_view name);

enum class DirectoryUse {
  kServe,  // a door: the directory is made (mode 0700) when it is missing
  kWatch,  // a watcher: never made; root may watch in another user's directory
};

// What keeps `directory` from being used, as a text for the sysop; nullopt when it can be used.
std::optional<std::string> DirectoryFault(const std::string& directory, DirectoryUse use);

// A door takes watchers of its own user and root.
bool DoorAcceptsWatcher(uint32_t watcher_user);
// A watcher trusts a door of its own user or root; root trusts any door.
bool WatcherTrustsDoor(uint32_t door_user);

}  // namespace door::monitor
