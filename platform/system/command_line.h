// The program's command-line parameters, as DOS programs count them: 1 to ParamCount.
#pragma once

#include <string>
#include <vector>

namespace platform {

void SetCommandLine(int argc, const char* const* argv);
void SetCommandLine(std::vector<std::string> parameters);  // for tests: parameters 1..n
int ParamCount();
// Parameter i (1-based); empty outside 1..ParamCount.
std::string ParamStr(int i);

}  // namespace platform
