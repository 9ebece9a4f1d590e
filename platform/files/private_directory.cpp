/*
 * Wraps POSIX directory calls so that a failure comes back as strerror text in the result, with no
 * state kept between calls. Creating accepts a path that already exists, so a caller creates first
 * and then looks at the path to learn its kind, owner and writers.
 */
#include "platform/files/private_directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace platform {

DirectoryFacts LookAtDirectory(const std::string& path) {
  DirectoryFacts facts;
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) {
    // Only ENOENT leaves the default kMissing; EACCES, for one, becomes kOther with its text.
    if (errno == ENOENT) return facts;
    facts.kind = DirectoryFacts::Kind::kOther;
    facts.error = std::strerror(errno);
    return facts;
  }
  facts.kind =
      S_ISDIR(status.st_mode) ? DirectoryFacts::Kind::kDirectory : DirectoryFacts::Kind::kOther;
  facts.owner = status.st_uid;
  // Mode 0770 sets only this flag, 0777 sets both.
  facts.others_may_write = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  facts.everybody_may_write = (status.st_mode & S_IWOTH) != 0;
  return facts;
}

std::optional<std::string> CreatePrivateDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0) {
    if (errno == EEXIST) return std::nullopt;
    return std::string(std::strerror(errno));
  }
  // The umask can only take permissions away; the mode asked for is already the narrowest one.
  return std::nullopt;
}

DirectoryEntries EntriesOf(const std::string& path) {
  DirectoryEntries entries;
  DIR* listing = ::opendir(path.c_str());
  if (listing == nullptr) {
    entries.error = std::strerror(errno);
    return entries;
  }
  for (;;) {
    // readdir returns null at the end and on an error alike; errno cleared before each call tells
    // them apart.
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") entries.names.emplace_back(name);
  }
  if (errno != 0) {
    entries.error = std::strerror(errno);
    entries.names.clear();
  }
  ::closedir(listing);
  return entries;
}

uint32_t EffectiveUserId() {
  return ::geteuid();
}

}  // namespace platform
