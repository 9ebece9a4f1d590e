// A tree of the suite's installed files, as `make install` leaves it in a DESTDIR or as the Debian
// package holds it once unpacked, checked as a sysop meets it: what is there, who may run and read
// it, the manual pages as `man` shows them, and the demo door run from a copy of its directory.
// Paths in a tree are relative to its root, a prefix among them without its leading "/"
// ("usr/local").
#pragma once

#include <string>
#include <vector>

namespace e2e {

// The suite's files installed under `prefix`: the four programs, their manual pages (whose names
// end in `page_suffix`: ".1", or ".1.gz" where they are compressed), the demo door directory, the
// sample voting files and the BBS pages of docs/bbs. Unsorted.
std::vector<std::string> SuiteFiles(const std::string& prefix, const std::string& page_suffix);

// Every entry under `root` that is not a directory (a link too, whatever it points to), and every
// empty directory (with a trailing "/"), sorted.
std::vector<std::string> EntriesUnder(const std::string& root);

// Programs (the files under `prefix`/bin/) for everyone to run, everything else for everyone to
// read and nobody to run: one line per file of `files` that is not so; empty when all are.
std::string ModeFaults(const std::string& root, const std::string& prefix,
                       const std::vector<std::string>& files);

// Renders each of the suite's manual pages under `prefix` with each page checker that is
// installed (a missing one is skipped with a note). A warning, a failure or an empty page is a
// fault; so is a page that names the suite's data directory anywhere but under `prefix`, and a
// page that should name it and does not. One line per fault; empty when there is none.
std::string ManualPageFaults(const std::string& root, const std::string& prefix,
                             const std::string& page_suffix);

// The sysop's first step: a door directory of one's own copied from the tree's demo door
// directory, and the tree's tarselapp visiting it in a local session. Empty when the visit went as
// it should; else what went wrong.
std::string DemoDoorFaults(const std::string& root, const std::string& prefix);

}  // namespace e2e
