// The two options that every Linux program answers: "--help" (how the program is used) and
// "--version" (its name and the suite's version). They are looked for as the first parameter only,
// as DOS-style programs take their options, and answered before the program starts its console or
// looks at a file; whatever follows them is not looked at.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The suite's version, as the build gives it to every program.
std::string_view SuiteVersion();

// When the first parameter of `argv` is "--help" or "--version": the answer on standard output and
// the exit code, 0 (1 when standard output does not take the answer, with the reason on standard
// error). Nothing for any other command line.
//
// The help is `usage` (the program's own lines: how it is called and every option, each line
// ending in "\n", options indented by two blanks with their text from column 19), then the lines
// of the two options and the manual page to read. The version is "<program> <version>".
std::optional<int> AnswerStandardOption(int argc, const char* const* argv, std::string_view program,
                                        std::string_view usage);

}  // namespace platform
