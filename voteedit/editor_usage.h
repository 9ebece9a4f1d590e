// What `plovaedit --help` shows (platform/system/standard_options adds the lines of --help and
// --version).
#pragma once

#include <string_view>

namespace voteedit {

inline constexpr std::string_view kEditorUsage =
    "usage: plovaedit\n"
    "The voting booth's editor, on a terminal: edits the topic file PLOVA1.DAT and the vote file\n"
    "PLOVA2.DAT in the current directory and writes the statistics report PLOVA.TXT there.\n";

}  // namespace voteedit
