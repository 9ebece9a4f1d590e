#include "voteedit/editor_banner.h"

#include "platform/console/console.h"
#include "platform/files/program_exit.h"
#include "voteedit/local_pipe_writer.h"

namespace voteedit {

void EndWithMessage(std::string_view message, int exit_code) {
  LocalWritePlain("\r\n");
  LocalPipeWriteLn(kClosingBanner);
  LocalPipeWriteLn(message);
  // The screen is given back to the shell at the end: the message stays there.
  platform::TheConsole().KeepAfterEnd(PlainText(kClosingBanner) + "\r\n" + PlainText(message) +
                                      "\r\n");
  platform::Halt(exit_code);
}

}  // namespace voteedit
