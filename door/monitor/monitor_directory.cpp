/*
 * Works out where the monitor sockets live, converts between node numbers and socket names, and
 * judges whether a directory or a peer may be relied on. The two user checks are the two ends of
 * one connection: a door asks DoorAcceptsWatcher, a watcher asks WatcherTrustsDoor. Both compare
 * against the effective user of the running process.
 */
#include "door/monitor/monitor_directory.h"

#include "platform/environment.h"
#include "platform/private_directory.h"

namespace door::monitor {

namespace {

constexpr uint32_t kRoot = 0;
constexpr int kHighestNode = 255;
constexpr std::string_view kSocketPrefix = "node";
constexpr std::string_view kSocketSuffix = ".sock";

// A variable that is set but empty counts as unset; otherwise an empty XDG_RUNTIME_DIR would yield
// a path directly under "/".
std::optional<std::string> NonEmptyVariable(const std::string& name) {
  std::optional<std::string> value = platform::EnvironmentValue(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string MonitorDirectory(std::string_view program) {
  if (std::optional<std::string> given = NonEmptyVariable("DOOR_MONITOR_DIR")) return *given;
  if (std::optional<std::string> runtime = NonEmptyVariable("XDG_RUNTIME_DIR")) {
    return *runtime + "/" + std::string(program);
  }
  return "/tmp/" + std::string(program) + "-" + std::to_string(platform::EffectiveUserId());
}

std::string NodeSocketPath(const std::string& directory, int node) {
  return directory + "/" + std::string(kSocketPrefix) + std::to_string(node) +
         std::string(kSocketSuffix);
}

std::optional<int> NodeNumberOf(std::string_view digits) {
  // Refusing a leading zero also refuses 0 itself and leaves one spelling per node; the limit of
  // three digits keeps the sum at 999 or less, so it cannot overflow.
  if (digits.empty() || digits.size() > 3 || digits[0] == '0') return std::nullopt;
  int node = 0;
  for (char digit : digits) {
    if (digit < '0' || digit > '9') return std::nullopt;
    node = node * 10 + (digit - '0');
  }
  if (node > kHighestNode) return std::nullopt;
  return node;
}

std::optional<int> NodeOfSocketName(std::string_view name) {
  if (!name.starts_with(kSocketPrefix) || !name.ends_with(kSocketSuffix) ||
      name.size() < kSocketPrefix.size() + kSocketSuffix.size()) {
    return std::nullopt;
  }
  // For "node12.sock", 11 characters less 4 and 5 leave the 2 digits at position 4; "node.sock"
  // leaves none and is refused by NodeNumberOf.
  return NodeNumberOf(
      name.substr(kSocketPrefix.size(), name.size() - kSocketPrefix.size() - kSocketSuffix.size()));
}

std::optional<std::string> DirectoryFault(const std::string& directory, DirectoryUse use) {
  platform::DirectoryFacts facts = platform::LookAtDirectory(directory);
  if (facts.kind == platform::DirectoryFacts::Kind::kMissing) {
    if (use == DirectoryUse::kWatch) return directory + " does not exist";
    if (std::optional<std::string> failed = platform::CreatePrivateDirectory(directory)) {
      return "cannot create " + directory + ": " + *failed;
    }
    // Looks again after creating, so a new directory must pass the same checks as an existing one.
    facts = platform::LookAtDirectory(directory);
  }
  if (!facts.error.empty()) return directory + ": " + facts.error;
  if (facts.kind != platform::DirectoryFacts::Kind::kDirectory) {
    return directory + " is not a directory";
  }
  const uint32_t user = platform::EffectiveUserId();
  // Root's exemption covers the owner alone: a directory that others may write to is still refused
  // below.
  const bool owner_trusted = facts.owner == user || (use == DirectoryUse::kWatch && user == kRoot);
  if (!owner_trusted) return directory + " belongs to another user";
  if (facts.others_may_write) return "other users may write to " + directory;
  return std::nullopt;
}

bool DoorAcceptsWatcher(uint32_t watcher_user) {
  return watcher_user == platform::EffectiveUserId() || watcher_user == kRoot;
}

bool WatcherTrustsDoor(uint32_t door_user) {
  const uint32_t user = platform::EffectiveUserId();
  return door_user == user || door_user == kRoot || user == kRoot;
}

}  // namespace door::monitor
