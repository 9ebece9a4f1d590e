// The start-up's first step: a topic deletion cut short by a crash, a kill or a power cut,
// finished or undone before anything else touches the data files, so that the topic file and
// the vote file are always in step (a vote file still numbered for the topics before the
// deletion would count every vote of topic k + 1 for topic k).
#pragma once

#include <string_view>

namespace voteedit {

inline constexpr std::string_view kBrokenDeletionMessage =
    "|15PLOVA.JNL, an unfinished topic deletion, cannot be finished: its new files were "
    "changed. Check PLOVA1.DAT and PLOVA2.DAT, then remove PLOVA.JNL.";

// Acts on the deletion journal (deletion_journal.h), if there is one:
// - one held by another program (an editor in the middle of a deletion), or data files held by
//   another program: left alone, for the files' open to report;
// - one that is not whole: the deletion was cut while writing it, before any rename; it goes
//   with the temporary files, and the data files stay as they were;
// - one whose new files are all whole or already in place: the rest are renamed into place,
//   then the journal goes: the data files are as the deletion leaves them;
// - one whose new files are not all whole while none is in place yet: the new files and the
//   journal go, and the data files stay as they were;
// - one whose new files are neither whole nor undoable (one in place, another not whole): nothing
//   is touched, and the program ends with the closing banner, the message above and exit code 1;
// - one that names other files than those the data files' names stand for (an earlier editor's
//   journal, which named them by absolute paths, in a booth directory moved since): nothing is
//   touched, and the program ends with the closing banner and exit code 1 after a message that
//   names the file the journal meant and, from this booth's files against the journal's sums,
//   which renames its deletion lacks here, and what to do.
// A failed file operation ends the program with a run-time error; the journal then stays for
// the next start.
void RecoverCutDeletion();

}  // namespace voteedit
