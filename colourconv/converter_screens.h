// The converter's fixed screens: help, syntax, the banner that ends every conversion, the answer
// to the option that is not finished, and the usage that --help shows.
#pragma once

#include <string_view>

namespace colourconv {

inline constexpr std::string_view kBanner = "Kromat v1.0 by Ilse Varnholt";

// `kromat --help` (platform/system/standard_options adds the lines of --help and --version).
inline constexpr std::string_view kUsage =
    "usage: kromat <option> <input file> <output file>\n"
    "       kromat /?\n"
    "Copies the input file to the output file and rewrites its colour codes.\n"
    "  /pcb             PCBoard codes to Telegard codes\n"
    "  /pcb-            PCBoard codes to ANSI sequences\n"
    "  /wc              WildCat codes to Telegard codes\n"
    "  /pipe            pipe codes to Telegard codes\n"
    "  /ansi            not finished: says so and opens no file\n"
    "  /?               the help screen\n";

void ShowHelpScreen();
void ShowSyntaxScreen();
void ShowNotFinished();

}  // namespace colourconv
