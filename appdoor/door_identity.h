// What the door calls itself: its title, its configuration file and the credit name that signs
// the closing screen, every filed application and the log's header.
#pragma once

#include <string>
#include <string_view>

namespace appdoor {

inline constexpr std::string_view kProgramTitle = "tarsel app v2.0";
// The program's name where the system log and standard error show it.
inline constexpr std::string_view kProgramName = "tarselapp";
inline constexpr std::string_view kConfigFileName = "app.cfg";
inline constexpr std::string_view kCreditName = "Fennick Marr";

// The closing screen's first line: the name's first letter bright cyan, the rest cyan.
inline std::string CreditLine() {
  return std::string("|11T|03arsel |11A|03pp |03v2.0 |11w|03ritten |03by |11") +
         std::string(kCreditName.substr(0, 1)) + "|03" + std::string(kCreditName.substr(1));
}

}  // namespace appdoor
