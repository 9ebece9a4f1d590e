// Directories whose writers matter, such as one that holds a user's private sockets or the files a
// door appends callers' texts to: what such a directory is (its kind, its owner, whether anyone
// else may write to it), making one that only its owner can enter, and the names in one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DirectoryFacts {
  enum class Kind { kMissing, kDirectory, kOther };
  // kOther: a file, a symbolic link (never followed at the end of the path), or a path that could
  // not be looked at (`error` says why).
  Kind kind = Kind::kMissing;
  uint32_t owner = 0;
  // The group or everybody may create and remove entries in it.
  bool others_may_write = false;
  // Everybody may (not only the group), the sticky bit or not: any user of the machine can put a
  // name there that the owner's programs then open.
  bool everybody_may_write = false;
  std::string error;
};

DirectoryFacts LookAtDirectory(const std::string& path);

// Creates `path` (its parent must exist) with mode 0700, whatever the umask. The reason it failed,
// or nullopt; a directory made meanwhile by someone else counts as done (look at it afterwards).
std::optional<std::string> CreatePrivateDirectory(const std::string& path);

struct DirectoryEntries {
  std::vector<std::string> names;  // in no order, without "." and ".."
  std::string error;               // why there are none, when the directory cannot be read
};

// The entries of the directory `path`, whatever they are (nothing is followed or looked at).
DirectoryEntries EntriesOf(const std::string& path);

// The user this program acts as.
uint32_t EffectiveUserId();

}  // namespace platform
