// The editor's banner lines and its way out with a closing message.
#pragma once

#include <string_view>

namespace voteedit {

// Row 1 of the topic screen (45 visible characters).
inline constexpr std::string_view kTitleLine =
    "|09-=-=-=-=\x91"
    "Morthale Voting Booth v1.22\x91"
    "=-=-=-=-";
// Row 2, 41 characters in the colour row 1 left behind.
inline constexpr std::string_view kCreditLine = "    -/\\/=      sysop's edition      =\\/\\-";
// The last line the editor writes when it ends.
inline constexpr std::string_view kClosingBanner =
    "|09\x91"
    "Morthale Voting Booth Editor v1.22\x91"
    " - |09keeping the polls in order";

inline constexpr std::string_view kFilesHeldMessage =
    "|15Please quit all open plova sessions and re-run!  Cannot access the data files.";
inline constexpr std::string_view kNoTopicsMessage = "|15There are no topics to edit!";

// A line end, the closing banner, `message` (each line through the colour writer), then the end
// of the program with `exit_code`; the banner and the message stay on the terminal once the
// program has given the shell its screen back.
[[noreturn]] void EndWithMessage(std::string_view message, int exit_code);

}  // namespace voteedit
