// What `tarselapp --help` shows of the door's own command line (platform/system/standard_options
// adds the lines of --help and --version).
#pragma once

#include <string_view>

namespace appdoor {

// Holds the door's usage text as one string: the adjacent literals are joined by the compiler, so
// each line carries its own newline. The program's main passes it to AnswerStandardOption before
// the console or a session is started. The switches are not derived from this text, so a change to
// one has to be repeated here by hand.
inline constexpr std::string_view kDoorUsage =
    "usage: tarselapp [/L] [/N<node>] [/D<directory>] [/F<path>] [/C<line>]\n"
    "       tarselapp /W[<node>]\n"
    "The application door: a BBS starts it for a caller, or the sysop runs a local session.\n"
    "  /L               a local session on this terminal: no drop file, no caller's line\n"
    "  /N<node>         the node number\n"
    "  /D<directory>    the directory of the drop file\n"
    "  /F<path>         the drop file's path\n"
    "  /C<line>         the caller's line, one of:\n"
    "                     /dev/ttyS0 (a serial device or pseudo-terminal), fd:<n>, stdio,\n"
    "                     tcp:<host>:<port>, listen:<port>, unix:<path>;\n"
    "                     each with any of the suffixes ,raw ,telnet ,utf8\n"
    "  /W               list the running nodes\n"
    "  /W<node>         watch a node's screen and type at its keyboard (Ctrl-] detaches)\n";

}  // namespace appdoor
