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
// same moment each leave a whole record; a record that cannot be written whole is not left in
// part. Returns the I/O result.
[[nodiscard]] int FileApplication(const Application& answers);

}  // namespace appdoor
