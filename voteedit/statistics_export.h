// The statistics report PLOVA.TXT: every topic with its choices, their votes and percentages and
// the names of their voters, for people to read.
#pragma once

#include "voteedit/voting_files.h"

namespace voteedit {

inline constexpr const char* kStatisticsFileName = "PLOVA.TXT";
// The new report until it is complete, beside the file PLOVA.TXT stands for.
inline constexpr const char* kStatisticsTempFileName = "PLOVATXT.TMP";

// Writes the report from one pass over the vote file; it replaces the previous one only once it is
// complete. The current topic is left holding the last topic; the data files do not change.
void WriteStatistics(VotingFiles& files);

// The editor's X command: the report with its progress line and key prompt on the screen.
void ExportStatistics(VotingFiles& files);

}  // namespace voteedit
