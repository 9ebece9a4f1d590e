/*
 * Keeps one process-wide parameter list, which both setters replace whole and both readers look
 * up; until a setter has run, it is empty.
 */
#include "platform/system/command_line.h"

namespace platform {

namespace {

std::vector<std::string>& Parameters() {
  static std::vector<std::string> parameters;
  return parameters;
}

}  // namespace

void SetCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> parameters;
  // Starts at 1 to skip the program's own name, so argv[1] is stored at index 0 and ParamStr(1)
  // returns it.
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
  SetCommandLine(std::move(parameters));
}

void SetCommandLine(std::vector<std::string> parameters) {
  Parameters() = std::move(parameters);
}

int ParamCount() {
  return static_cast<int>(Parameters().size());
}

std::string ParamStr(int i) {
  if (i < 1 || i > ParamCount()) return {};
  return Parameters()[i - 1];
}

}  // namespace platform
