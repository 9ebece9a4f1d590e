/*
 * Loads the head of a drop file and gives its lines to the field readers, which store into the
 * shared Session. ReadDropFileLines opens the file, reads it and checks the line count before
 * ReadDropFileFields runs, so a file cut short leaves no field in the session. The path travels
 * with the lines so that NoteNoMinutes can name the file to the sysop.
 */
#include "door/drop_file_lines.h"

#include <algorithm>

#include "door/door_session.h"
#include "door/door_text.h"
#include "door/start_error.h"
#include "door/sysop_report.h"
#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/text_reader.h"
#include "shared/text_to_number.h"

namespace door {

namespace {

// Opens the drop file: the /F option's path, or the first of `names` in DropFileDir that can be
// opened; stops the door with `error` when there is none, naming the path tried first. Returns
// the path opened.
std::string OpenDropFile(platform::TextReader& file, const std::vector<std::string>& names,
                         std::string_view error) {
  // With /F the names are not tried, even when that path fails to open.
  if (Session.DropFileOption) {
    const std::string path = CaselessPath(*Session.DropFileOption);
    if (file.Open(path) != platform::kNoError) FatalExit(error, platform::FullPath(path));
    return path;
  }
  for (const std::string& name : names) {
    const std::string path = DropFilePath(name);
    if (file.Open(path) == platform::kNoError) return path;
  }
  // No return follows, so FatalExit must not come back, and names must hold at least one entry.
  FatalExit(error, platform::FullPath(DropFilePath(names.front())));
}

}  // namespace

std::string CaselessPath(std::string_view path_text) {
  const std::string path(path_text);
  std::string resolved;
  size_t start = 0;
  for (;;) {
    size_t separator = path.find_first_of("\\/", start);
    std::string part = path.substr(start, separator - start);
    // An empty part, from a leading or doubled separator, is not looked up; its "/" is still
    // added, so "/bbs" starts from "/".
    if (!part.empty()) resolved = platform::ResolveDosPath(resolved + part);
    if (separator == std::string::npos) return resolved;
    resolved += '/';
    start = separator + 1;
  }
}

std::string DropFilePath(std::string_view name) {
  // No separator is put between the two, so DropFileDir must already end in one unless it is
  // empty.
  return CaselessPath(Session.DropFileDir + std::string(name));
}

DropFileLines ReadDropFileLines(const std::vector<std::string>& names, std::string_view kind,
                                std::string_view error, size_t count) {
  platform::TextReader file;
  DropFileLines read;
  read.path = OpenDropFile(file, names, error);
  std::vector<std::string>& lines = read.lines;
  while (lines.size() < count && !file.AtEnd()) lines.push_back(file.ReadLine());
  file.Close();
  if (lines.size() < count) {
    const std::string has = std::to_string(lines.size());
    const std::string needs = std::to_string(count);
    FatalExit("HEY! " + std::string(kind) + " is cut short: it has " + has +
                  " lines, the door needs " + needs + "!",
              platform::FullPath(read.path),
              "has " + has + (lines.size() == 1 ? " line" : " lines") + ", the door reads " +
                  needs + ": the BBS wrote it short");
  }
  return read;
}

uint16_t Low16(int32_t value) {
  // 70000 becomes 4464, and -1 becomes 65535, which the callers that cast to int16_t turn back
  // into -1.
  return static_cast<uint16_t>(value & 0xFFFF);
}

std::string Trimmed(std::string line) {
  if (!line.empty() && line[0] == ' ') line.erase(0, 1);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void ReadCallerName(const std::string& line) {
  Session.UserName = line;
  Session.UserFirstName.clear();
  Session.UserLastName.clear();
  bool past_first_word = false;
  // "Mary Ann Smith" gives MARY and ANNSMITH; a leading blank leaves the first name empty.
  for (char c : UpperText(line)) {
    if (c == ' ') {
      past_first_word = true;
    } else {
      (past_first_word ? Session.UserLastName : Session.UserFirstName) += c;
    }
  }
}

void NoteNoMinutes(const std::string& path, int line, int32_t minutes) {
  if (minutes != 0) return;
  ReportToSysop(platform::FullPath(path),
                "line " + std::to_string(line) + ": the caller has no minutes left (0)");
}

void ReadDropFileFields(const DropFileLines& file, std::span<const DropFileField> fields) {
  for (const DropFileField& field : fields) {
    // Field numbers count from 1 and must not exceed the count asked of ReadDropFileLines. The
    // DropFileLine lives only for this call, so a reader copies what it keeps.
    field.read({.file = file, .number = field.number, .text = file.lines[field.number - 1]});
  }
}

void ReadRate(const DropFileLine& line) {
  Session.PortRate = Low16(shared::TextToNumberOrZero(line.text));
}

void ReadSecurityLevel(const DropFileLine& line) {
  Session.SecurityLevel = static_cast<int16_t>(Low16(shared::TextToNumberOrZero(line.text)));
}

void ReadMinutesLeft(const DropFileLine& line) {
  // Capped before Low16, so 70000 gives 999 and not 4464; there is no lower cap.
  const int32_t minutes = std::min<int32_t>(shared::TextToNumberOrZero(line.text), 999);
  Session.MinutesAllowed = static_cast<int16_t>(Low16(minutes));
  NoteNoMinutes(line.file.path, line.number, minutes);
}

}  // namespace door
