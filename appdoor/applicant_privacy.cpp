/*
 * Makes two independent checks at start-up and reports each finding to the sysop; neither stops
 * the session, and both lines may appear in one start.
 */
#include "appdoor/applicant_privacy.h"

#include "appdoor/applications_file.h"
#include "appdoor/prompt_record.h"
#include "door/sysop_report.h"
#include "platform/files/dos_file.h"

namespace appdoor {

void NoteApplicantPrivacy() {
  // Needs Prompts already filled: StartSession calls LoadPrompts first, otherwise this would
  // compare a password not yet read.
  if (IsDemoViewPassword(Prompts.ViewPassword.View())) {
    door::ReportToSysop(
        platform::FullPath("STRINGS.DAT"),
        "ViewPassword is still the demo door's, so the view of the applications is closed to "
        "callers: set ViewPassword in strings.txt and rebuild with \"stringsdat build strings.txt "
        "STRINGS.DAT\"");
  }
  if (platform::EverybodyMayRead(kApplicationsFileName)) {
    door::ReportToSysop(platform::FullPath(kApplicationsFileName),
                        "every user of this machine may read the applications (chmod o-r)");
  }
}

}  // namespace appdoor
