// The menu's view command: the sysop's password box, then the applications file.
#pragma once

namespace appdoor {

// Asks for the view password in a masked field. The right password shows APPS.TXT (or says that
// there is none yet); a wrong one is shown and logged. What was typed is shown only as mask
// characters and never logged.
void ViewApplications();

}  // namespace appdoor
