/*
 * Fills the shared Session from a DORINFO file. DorinfoNames lists the candidate names,
 * ReadDropFileLines loads the /F path or the first name that opens, and ReadDropFileFields passes
 * each wanted line to its entry in kFields. The full name is put together last, since it needs
 * both name lines.
 */
#include "door/dorinfo.h"

#include <algorithm>

#include "door/door_session.h"
#include "door/door_text.h"
#include "door/drop_file_lines.h"
#include "shared/text_to_number.h"

namespace door {

namespace {

using shared::TextToNumberOrZero;

// DORINFO line 4, "COM1": the fourth character alone is the port; a shorter line has none.
void ReadDorinfoPort(const std::string& line) {
  // Only one digit is taken, so "COM12" gives port 1, and "COM0" makes the session local just as a
  // short line does.
  int32_t port = line.size() >= 4 ? TextToNumberOrZero(line.substr(3, 1)) : 0;
  Session.PortNumber = static_cast<int16_t>(port);
  if (port == 0) Session.LocalMode = true;
}

// DORINFO line 5, "9600 BAUD,N,8,1": the number before the blank before "BAUD". A line of
// "LOCAL" or without "BAUD" gives no number, so rate 0 and a local session.
void ReadDorinfoRate(const std::string& line) {
  std::string upper = UpperText(line);
  size_t baud = upper.find("BAUD");
  // In "9600 BAUD" the word is found at 5, so the first 4 characters are kept. A match at 0 is
  // excluded because 0 - 1 would wrap and keep the whole line.
  std::string rate = baud == std::string::npos || baud == 0 ? "" : upper.substr(0, baud - 1);
  if (!rate.empty() && rate[0] == ' ') rate.erase(0, 1);
  Session.PortRate = Low16(TextToNumberOrZero(rate));
  if (Session.PortRate == 0) Session.LocalMode = true;
}

// A DORINFO number line, trimmed.
int32_t TrimmedNumber(const std::string& line) {
  return TextToNumberOrZero(Trimmed(line));
}

// DORINFO line 10: 0 plain, 1 ANSI, 2 RIP; other numbers stay as they are.
uint8_t DorinfoGraphics(uint8_t kind) {
  constexpr uint8_t kLevels[] = {1, 3, 5};
  // The test also keeps the index inside kLevels: 2 gives 5, while 7 stays 7.
  return kind < 3 ? kLevels[kind] : kind;
}

}  // namespace

std::vector<std::string> DorinfoNames(uint8_t node) {
  std::vector<std::string> numbers = {WordToText(node)};
  if (node >= 10 && node <= 15) {
    numbers.push_back(std::string(1, static_cast<char>('A' + node - 10)));
  }
  if (node == 10) numbers.push_back("0");
  if (node >= 11 && node <= 36) {
    numbers.push_back(std::string(1, static_cast<char>('a' + node - 11)));
  }
  numbers.push_back("1");
  std::vector<std::string> names;
  for (const std::string& number : numbers) {
    std::string name = "DORINFO" + number + ".DEF";
    // Node 1 yields "1" twice but keeps one name; node 10 yields 10, A, 0 and 1 in that order.
    if (std::ranges::find(names, name) == names.end()) names.push_back(name);
  }
  return names;
}

void ReadDorinfo() {
  static constexpr DropFileField kFields[] = {
      {4, [](const DropFileLine& line) { ReadDorinfoPort(line.text); }},
      {5, [](const DropFileLine& line) { ReadDorinfoRate(line.text); }},
      {7, [](const DropFileLine& line) { Session.UserFirstName = line.text; }},
      {8, [](const DropFileLine& line) { Session.UserLastName = line.text; }},
      {9, [](const DropFileLine& line) { Session.UserLocation = line.text; }},
      {10,
       [](const DropFileLine& line) {
         Session.GraphicsLevel =
             DorinfoGraphics(static_cast<uint8_t>(TrimmedNumber(line.text) & 0xFF));
       }},
      {11,
       [](const DropFileLine& line) {
         Session.SecurityLevel = static_cast<int16_t>(Low16(TrimmedNumber(line.text)));
       }},
      {12,
       [](const DropFileLine& line) {
         Session.MinutesAllowed = static_cast<int16_t>(Low16(TrimmedNumber(line.text)));
         NoteNoMinutes(line.file.path, line.number, TrimmedNumber(line.text));
       }},
  };
  const std::vector<std::string> names = DorinfoNames(Session.NodeNumber);
  const DropFileLines file = ReadDropFileLines(
      names, names.front(), "HEY! " + names.front() + " Can't be opened for input!", 12);
  // The port and rate readers only ever switch LocalMode on, so clearing it after them would lose
  // what they found.
  Session.LocalMode = false;
  ReadDropFileFields(file, kFields);
  // Joined before the parts are upper-cased, so the full name keeps the file's spelling; an empty
  // last name adds no trailing blank.
  Session.UserName = Session.UserLastName.empty()
                         ? Session.UserFirstName
                         : Session.UserFirstName + " " + Session.UserLastName;
  Session.UserFirstName = UpperText(Session.UserFirstName);
  Session.UserLastName = UpperText(Session.UserLastName);
}

}  // namespace door
