// The applications file APPS.TXT: one block of 27 text lines per filed application, appended by
// every node of the board.
#pragma once

#include <string>

#include "appdoor/application.h"

namespace appdoor {

inline constexpr char kApplicationsFileName[] = "APPS.TXT";

// The 27 lines of one record, each ended by CR LF; the same for the first and every later one.
std::string ApplicationRecordText(const Application& answers);

// Appends the record to APPS.TXT, creating the file when there is none. Nodes that file at the
// same moment each leave a whole record. A file error ends the program with a run-time error.
void FileApplication(const Application& answers);

}  // namespace appdoor
