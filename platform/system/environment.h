// The program's environment variables.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The value of the variable `name`; nullopt when it is not set.
std::optional<std::string> EnvironmentValue(const std::string& name);

// The names of every variable set, in the environment's order.
std::vector<std::string> EnvironmentNames();

}  // namespace platform
