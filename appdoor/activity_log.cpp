/*
 * Joins the session's user name and an event text into one CR LF line and hands it to the shared
 * append. The header text is built on each call, although it is needed only when the log is new.
 */
#include "appdoor/activity_log.h"

#include "appdoor/door_identity.h"
#include "door/door_session.h"
#include "platform/files/dos_error.h"
#include "platform/files/shared_append.h"

namespace appdoor {

std::string LogHeaderText(LogHeader form) {
  std::string text = "tarsel application - version 2.0 by " + std::string(kCreditName) + "\r\n";
  text += std::string(44, '~') + "\r\n";
  if (form == LogHeader::kWithEmptyLine) text += "\r\n";
  return text;
}

int AppendLogLine(std::string_view event_text, LogHeader header) {
  // No separator is added, so an event text has to bring its own leading blank.
  std::string line = door::Session.UserName + std::string(event_text) + "\r\n";
  return platform::AppendShared(kLogFileName, LogHeaderText(header), line);
}

void LogEvent(std::string_view event_text, LogHeader header) {
  platform::CheckIo(AppendLogLine(event_text, header));
}

}  // namespace appdoor
