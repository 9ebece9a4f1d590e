// A test's own DOOR_COM variables: every one set before is taken out while the object lives, and
// the environment is put back when it goes.
#pragma once

#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/system/environment.h"

namespace door_test {

class PortVariables {
 public:
  PortVariables() {
    for (const std::string& name : platform::EnvironmentNames()) {
      if (name.rfind("DOOR_COM", 0) != 0) continue;
      saved_.emplace_back(name, platform::EnvironmentValue(name).value_or(""));
      ::unsetenv(name.c_str());
    }
  }
  PortVariables(const PortVariables&) = delete;
  PortVariables& operator=(const PortVariables&) = delete;
  ~PortVariables() {
    for (const std::string& name : set_) ::unsetenv(name.c_str());
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }

  void Set(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
    set_.push_back(name);
  }
  void Unset(const std::string& name) { ::unsetenv(name.c_str()); }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
  std::vector<std::string> set_;
};

}  // namespace door_test
