// A program at a node's socket that is no door of the watcher's: it plays back a greeting once
// recorded from a door (the node's info and a screen that shows "REPLAYED") to whoever connects,
// and keeps the connection open to take the keys that would come. A test that runs as root chooses
// whose the socket file is and as whom the program listens.
#pragma once

#include <sys/types.h>

#include <string>

namespace e2e {

// The greeting played back: an info frame (node 1, caller "replayed caller", 60 minutes) and a
// picture frame with "REPLAYED" at the top left, byte for byte as a door sends them.
std::string ReplayedGreeting();

class ForeignDoor {
 public:
  ForeignDoor() = default;
  ForeignDoor(const ForeignDoor&) = delete;
  ForeignDoor& operator=(const ForeignDoor&) = delete;
  // The program is killed if it still runs.
  ~ForeignDoor();

  // Listens at `path`, the socket file given to `file_owner`, the program running as `listener`
  // from before it listens. Empty once it listens, else why it does not.
  std::string Start(const std::string& path, uid_t file_owner, uid_t listener);

 private:
  pid_t child_ = -1;
};

}  // namespace e2e
