// The menu's apply command: the apply screen's Yes/No question, the form on the "main" screen,
// the record filed in APPS.TXT and the event in APP.LOG.
#pragma once

namespace appdoor {

// Runs one application into Answers and back to the menu. A No on the apply screen only logs
// the decline. With an e-mail address the form has one row more and three wider fields.
void RunApplication();

}  // namespace appdoor
