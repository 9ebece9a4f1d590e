// What the drop-file readers share: the file found and opened (the /F option's path, or a name in
// DropFileDir, each part matched without regard to case), its lines (a file shorter than the
// reader reads is a start-up error), the numbers of a line as the drop files mean them, the
// caller's name, and the sysop's note on a caller without minutes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace door {

// `path` ("\\" or "/" between its parts) with each part matched without regard to case.
std::string CaselessPath(std::string_view path);

// The file `name` in DropFileDir. Each directory of the path and the name are matched without
// regard to case, since the directory comes from an upper-cased command-line option.
std::string DropFilePath(std::string_view name);

struct DropFileLines {
  std::string path;                // the file read
  std::vector<std::string> lines;  // its first lines, as many as were asked for
};

// The first `count` lines of the drop file: the /F option's path, or else the first of `names`
// in DropFileDir that can be opened. Stops the door with the start-up error `error` when there is
// none (naming the path tried first), and with one naming the file and its line count when it
// has fewer lines: a BBS that wrote half a file (a full disk, a crash) must not start a session on
// the defaults of the missing lines. `kind` is what the message calls the file.
DropFileLines ReadDropFileLines(const std::vector<std::string>& names, std::string_view kind,
                                std::string_view error, size_t count);

// One line of a drop file as the reader of its field gets it.
struct DropFileLine {
  const DropFileLines& file;
  int number;  // from 1
  const std::string& text;
};

// A field of a drop file: the line it stands on and what the session takes from it.
struct DropFileField {
  int number;
  void (*read)(const DropFileLine& line);
};

// Reads each field from its line, in the order given (a field may build on one read before it).
void ReadDropFileFields(const DropFileLines& file, std::span<const DropFileField> fields);

// The low 16 bits, as the drop files' numbers are kept.
uint16_t Low16(int32_t value);

// One leading blank and every trailing blank removed.
std::string Trimmed(std::string line);

// The caller's full name as written (DOOR.SYS line 10, DOOR32.SYS line 6 or 7); upper-cased and
// without blanks, the first word is the first name and every later word joins the last name.
void ReadCallerName(const std::string& line);

// The fields DOOR.SYS and DOOR32.SYS write alike, each a number as written: the rate, the
// caller's security level, and the minutes left (999 at most, noted when there are none).
void ReadRate(const DropFileLine& line);
void ReadSecurityLevel(const DropFileLine& line);
void ReadMinutesLeft(const DropFileLine& line);

// A caller with no minutes left is ended at once by the time limit: the sysop hears why, with
// the line of the file that says so.
void NoteNoMinutes(const std::string& path, int line, int32_t minutes);

}  // namespace door
