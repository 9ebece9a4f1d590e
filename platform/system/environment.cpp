/*
 * Copies values and names out of the process's environment, so a result stays as it was when a
 * variable changes later.
 */
#include "platform/system/environment.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace platform {

std::optional<std::string> EnvironmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::vector<std::string> EnvironmentNames() {
  std::vector<std::string> names;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    std::string_view entry(*variable);
    // "TERM=xterm" gives "TERM"; without a '=', find returns npos and the whole entry is taken.
    names.emplace_back(entry.substr(0, entry.find('=')));
  }
  return names;
}

}  // namespace platform
