// The answers of the application form, held for the whole session. They are not cleared between
// two applications: each question asked replaces its answer, one skipped keeps the earlier one.
#pragma once

#include <array>
#include <string>

namespace appdoor {

struct Application {
  bool WantsToApply = false;
  std::string RealName;  // at most 25
  std::string Handle;    // 20
  bool HasEmail = false;
  std::string Email;                // 25
  std::string Address;              // 25
  std::string Birthdate;            // 8
  std::string Country;              // 12
  std::string City;                 // 15
  std::string State;                // 2
  std::string BbsName;              // 20
  std::string BbsNumber;            // 12
  std::string Software;             // 12
  std::string Nup;                  // 15
  std::string Hours;                // 6
  std::string MailerNumber;         // 12
  std::string MailerType;           // 20
  std::string Baud;                 // 5
  std::string ModemFlags;           // 10
  std::array<std::string, 3> Nets;  // 50 each
  std::string Hub;                  // 1
};

// The answers of this session.
extern Application Answers;

}  // namespace appdoor
