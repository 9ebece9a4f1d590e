/*
 * Looks once at who may write to the current directory and either ends the start or warns the
 * sysop, so it has to run before files there are opened.
 */
#include "door/door_directory.h"

#include <string>

#include "door/start_error.h"
#include "door/sysop_report.h"
#include "platform/files/dos_file.h"
#include "platform/files/private_directory.h"

namespace door {

void CheckDoorDirectory() {
  const platform::DirectoryFacts facts = platform::LookAtDirectory(".");
  if (facts.everybody_may_write) {
    FatalExit(
        "Every user may write to the door directory: run the door in a directory only its "
        "owner may write to (chmod o-w).",
        platform::CurrentDirectory());
  }
  // Reached only when not everybody may write; the start goes on after the report.
  if (facts.others_may_write) {
    ReportToSysop(platform::CurrentDirectory(),
                  "the door directory's group may write to it: each member of that group can "
                  "change the door's files (chmod g-w if that is not meant)");
  }
}

}  // namespace door
