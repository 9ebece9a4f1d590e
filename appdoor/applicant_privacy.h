// What keeps the applicants' data (names, addresses, birth dates, phone numbers, network
// passwords) among the sysop's people: the demo door's view password, which no caller on a line
// may use, and the start-up's word to the sysop about it and about an applications file that
// every user of the machine may read.
#pragma once

#include <string_view>

namespace appdoor {

// The view password the demo door directory ships with.
inline constexpr std::string_view kDemoViewPassword = "SYSOP";

inline bool IsDemoViewPassword(std::string_view password) {
  return password == kDemoViewPassword;
}

// After the prompts are loaded: one line for the sysop (system log and standard error) when the
// view password is still the demo's, and one when an existing APPS.TXT is readable by everybody.
void NoteApplicantPrivacy();

}  // namespace appdoor
