// The menu's view command: the sysop's password box, then the applications file.
#pragma once

#include <string>

namespace appdoor {

// The view command of one call. It asks for the view password in a masked field; the right
// password shows APPS.TXT (or says that there is none yet), a wrong one is shown and logged. What
// was typed is shown only as mask characters and never logged. The view stays closed, the right
// password too being refused as a wrong one, after three wrong passwords in the call, and to a
// caller on a line while the password is still the demo door's (the sysop at the local keyboard
// may use it).
class ViewCommand {
 public:
  static constexpr int kWrongPasswordsAllowed = 3;

  void Run();

 private:
  bool Opens(const std::string& typed) const;

  int wrong_passwords_ = 0;
};

}  // namespace appdoor
