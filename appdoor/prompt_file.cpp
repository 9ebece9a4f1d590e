#include "appdoor/prompt_file.h"

#include <array>
#include <string>

#include "appdoor/prompt_record.h"
#include "door/output_writer.h"
#include "door/sysop_report.h"
#include "platform/console/console.h"
#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/program_exit.h"

namespace appdoor {

void LoadPrompts() {
  platform::DosFile file;
  if (int result = file.Open("strings.dat", platform::DosFile::Access::kRead)) {
    // The caller's session ends as a session does; the sysop learns which file and where.
    const std::string remedy =
        result == platform::kFileNotFound
            ? "; build it with \"stringsdat build\" in " + platform::CurrentDirectory()
            : "";
    door::ReportToSysop(
        platform::FullPath("STRINGS.DAT"),
        "open: " + platform::FailureReason(result) + ": the door has no texts" + remedy);
    door::PipeWrite(
        "|09CRITICAL ERROR|08: |07\"|15STRINGS.DAT|07\" |07not found! Inform the sysop!");
    // The local screen goes with the end of the program: the sysop at it keeps the message.
    platform::TheConsole().KeepAfterEnd(
        "CRITICAL ERROR: \"STRINGS.DAT\" not found! Inform the sysop!\r\n");
    platform::Halt(0);
  }
  std::array<char, kPromptRecordSize> bytes;
  size_t filled = 0;
  while (filled < bytes.size()) {
    size_t got = 0;
    platform::CheckIo(file.Read(bytes.data() + filled, bytes.size() - filled, &got));
    if (got == 0) {
      platform::RunError(
          {.file = file.Path(),
           .action = "read",
           .reason = "the file ends before its " + std::to_string(kPromptRecordSize) + " bytes",
           .number = platform::kReadPastEnd});
    }
    filled += got;
  }
  Prompts = PromptRecordFromBytes(bytes);
}

}  // namespace appdoor
