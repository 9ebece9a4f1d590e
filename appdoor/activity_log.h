// The activity log APP.LOG: a header, then one line per event, the caller's name directly
// followed by the event's text. No date or time is kept.
#pragma once

#include <string>
#include <string_view>

namespace appdoor {

inline constexpr char kLogFileName[] = "APP.LOG";

// How a new log's header ends: after an empty line, or (when the log is started by a wrong view
// password) right after its line of "~".
enum class LogHeader { kWithEmptyLine, kWithoutEmptyLine };

std::string LogHeaderText(LogHeader form);

// Appends the line of `UserName` and the event text, creating the log with its header when there
// is none. Nodes that log at the same moment each leave a whole line, and only one header is
// written. Returns the I/O result.
[[nodiscard]] int AppendLogLine(std::string_view event_text,
                                LogHeader header = LogHeader::kWithEmptyLine);

// AppendLogLine, with a file error ending the program with a run-time error.
void LogEvent(std::string_view event_text, LogHeader header = LogHeader::kWithEmptyLine);

}  // namespace appdoor
