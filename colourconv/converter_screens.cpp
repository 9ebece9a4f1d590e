/*
 * Writes fixed texts to standard output, one ScreenWriteLine call per line, so an empty array
 * entry gives a blank line. The functions keep no state of their own, but ScreenStart must run
 * before the first of them, because the stream's buffer has to be set before anything is written
 * to it.
 */
#include "colourconv/converter_screens.h"

#include "colourconv/screen_output.h"

namespace colourconv {

namespace {

constexpr std::string_view kHelpLines[] = {
    "",
    "Syntax:",
    "kromat [option] [input file] [output file]",
    "kromat /?       - this help screen.",
    "       /pcb     - convert PCBoard codes to Kromat codes.",
    "       /wc      - convert WildCat codes to Kromat codes.",
    "       /pipe    - convert pipe codes to Kromat codes.",
    "       /ansi    - convert ansi codes to Kromat codes.",
    "WARNING: be sure that you pick the correct conversion type",
    "",
    kBanner,
};

constexpr std::string_view kSyntaxLines[] = {
    "",
    "Syntax:",
    "kromat [option] [input file] [output file]",
    "type kromat /? for help",
};

}  // namespace

void ShowHelpScreen() {
  for (std::string_view line : kHelpLines) ScreenWriteLine(line);
}

void ShowSyntaxScreen() {
  for (std::string_view line : kSyntaxLines) ScreenWriteLine(line);
}

// Opens no file and leaves out the banner.
void ShowNotFinished() {
  ScreenWriteLine();
  ScreenWriteLine("Sorry, but this option is not finished yet.");
}

}  // namespace colourconv
