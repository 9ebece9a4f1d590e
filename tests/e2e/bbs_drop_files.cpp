/*
 * Builds the texts of DOOR.SYS, DOOR32.SYS and DORINFO drop files in the variants of several
 * boards. Each builder passes its lines in file order to Lines, which joins them with that
 * variant's line end; N turns nodes and descriptors into text. A line's position gives it its
 * meaning, so a line without a value stays as an empty string. Nothing is kept between calls, and
 * the caller gets the text, not a file.
 */
#include "tests/e2e/bbs_drop_files.h"

#include <initializer_list>

namespace e2e {

namespace {

// Puts `end` after each line, the last one too. An empty string still gives a line of its own:
// {"a", "", "b"} with "\n" becomes "a\n\nb\n", so the lines after a blank keep their numbers.
std::string Lines(std::initializer_list<std::string> lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::string N(int number) {
  return std::to_string(number);
}

}  // namespace

std::string SynchronetDoorSys(int node) {
  return Lines({"COM1:",
                "38400",
                "8",
                N(node),
                "38400",
                "Y",
                "Y",
                "Y",
                "Y",
                "John Smith",
                "Anytown, ST",
                "555-1234",
                "555-1234",
                "sekrit",
                "50",
                "12",
                "08/21/26",
                "3600",
                "60",
                "GR",
                "24",
                "N",
                "ABCDEF",
                "0",
                "12/31/26",
                "2",
                "Z",
                "0",
                "0",
                "0",
                "1024",
                "01/01/70",
                "/sbbs/node" + N(node) + "/",
                "/sbbs/data/",
                "Sam Sysop",
                "Jay",
                "00:00",
                "Y",
                "N",
                "Y",
                "7",
                "0",
                "08/21/26",
                "12:00",
                "11:00",
                "0",
                "0",
                "0",
                "0",
                "",
                "0",
                "0"},
               "\n");
}

// The time left is 15360 seconds and 256 minutes, one more than a byte can hold. The paths have
// single backslashes in the text, since the source doubles each.
std::string EnigmaDoorSys(int node) {
  return Lines({"COM1:",
                "57600",
                "8",
                N(node),
                "57600",
                "Y",
                "Y",
                "Y",
                "Y",
                "John Smith",
                "Anytown",
                "123-456-7890",
                "123-456-7890",
                "NOPE",
                "30",
                "12",
                "08/21/26",
                "15360",
                "256",
                "GR",
                "25",
                "N",
                "1,2,3,4,5,6,7",
                "1",
                "01/01/99",
                "2",
                "Z",
                "0",
                "0",
                "0",
                "999999",
                "01/01/70",
                "X:\\MAIN\\",
                "X:\\GEN\\",
                "sysop",
                "jay",
                "00:05",
                "Y",
                "Y",
                "Y",
                "7",
                "256",
                "07/07/90",
                "11:00",
                "11:00",
                "9999",
                "0",
                "0",
                "0",
                "None",
                "0",
                "0"},
               "\r\n");
}

std::string MysticDoorSys(int node) {
  return Lines({"COM1:",
                "38400",
                "8",
                N(node),
                "38400",
                "Y",
                "N",
                "Y",
                "Y",
                "John Smith",
                "Anytown",
                "555-1234",
                "555-1234",
                "sekrit",
                "50",
                "12",
                "08/21/26",
                "3600",
                "60",
                "GR",
                "24",
                "N",
                "",
                "",
                "",
                "2",
                "",
                "0",
                "0",
                "0",
                "0",
                "01/01/70",
                "/mystic/data/",
                "/mystic/msgs/",
                "Sam Sysop",
                "Jay",
                "00:00",
                "Y",
                "N",
                "Y",
                "3",
                "0",
                "00/00/00",
                "11:00",
                "11:00",
                "32768",
                "0",
                "0",
                "0",
                "",
                "0",
                "0"},
               "\n");
}

std::string WwivDoorSys(int node) {
  return Lines(
      {"COM1",     "38400",      "8",           N(node),    "38400",      "Y",  "N",     "N",
       "N",        "John Smith", "Anytown, ST", "555-1234", "John Smith", "X",  "60",    "12",
       "08/21/26", "3480",       "58",          "GR",       "25",         "N",  "1,2,3", "1",
       "12/31/99", "2",          "Y",           "0",        "0",          "0",  "0",     "01/01/70",
       "data/",    "gfiles/",    "Sam Sysop",   "Jay",      "00:01",      "Y",  "N",     "N",
       "7",        "0",          "08/21/26",    "12:00",    "00:01",      "99", "0",     "0",
       "0",        "",           "0",           "0"},
      "\n");
}

std::string WwivDoor32Sys(int socket, int node) {
  return Lines(
      {"0", N(socket), "38400", "WWIV 5.9.0", "2", "John Smith", "Jay", "60", "3480", "1", N(node)},
      "\n");
}

std::string WwivDorinfo() {
  return Lines({"My WWIV BBS", "Sam Sysop", "", "COM1", "38400 BAUD,N,8,1", "0", "JOHN", "SMITH",
                "Anytown, ST", "1", "60", "57"},
               "\r\n");
}

std::string MaximusDoor32Sys(int session_descriptor, int node) {
  return Lines({"2", N(session_descriptor), "57600", "Maximus Test Board", "0", "John Smith",
                "John Smith", "20", "61", "ANSI", N(node)},
               "\n");
}

std::string MaximusDorinfo(int session_descriptor) {
  return Lines({"Maximus Test Board", "Sam", "Sysop", "COM" + N(session_descriptor),
                "57600 BAUD,N,8,1", " 0", "JOHN", "SMITH", "Anytown", "1", "20", "61", "-1"},
               "\n");
}

std::string MaximusDoorSys(int session_descriptor, int node) {
  // Line 14 holds the raw bytes of the password's digest; these hold no line end.
  return Lines({"COM" + N(session_descriptor) + ":",
                "57600",
                "8",
                N(node),
                "N",
                "Y",
                "Y",
                "Y",
                "Y",
                "John Smith",
                "Anytown",
                "555-1234",
                "555-1234",
                "\x8f\x03\xd2\xa7\x11\x90\x5e\xb4\x2a\x7b\xe1\x09\x33\xc8\x4d\x96",
                "20",
                "12",
                "01/01/90",
                "3660",
                "61",
                "GR",
                "24",
                "N",
                "1,2,3,4,5,6,7",
                "1",
                "01/01/99",
                "1",
                "X",
                "0",
                "0",
                "0",
                "9999"},
               "\n");
}

std::string MagickaDoor32Sys(int socket, int node) {
  return Lines(
      {"2", N(socket), "38400", "Magicka 0.9", "2", "John Smith", "jay", "10", "60", "1", N(node)},
      "\r\n");
}

std::string MagickaDoorSys(int node) {
  // Six lines of the file to a row.
  // clang-format off
  return Lines({"COM1:", "38400", "8", N(node), "38400", "Y",
                "N", "Y", "Y", "John Smith", "Anytown", "00-0000-0000",
                "00-0000-0000", "SECRET", "10", "12", "01-01-1971", "3600",
                "60", "GR", "25", "N", "", "",
                "", "2", "", "0", "0", "0",
                "99999", "01-01-1971", "", "", "Sam Sysop", "jay",
                "none", "Y", "N", "Y", "7", "0",
                "01-01-1971", "00:00", "00:00", "32768", "0", "0",
                "0", "None.", "0", "0"},
               "\r\n");
  // clang-format on
}

std::string MagickaDorinfo() {
  return Lines({"Magicka Test Board", "Sam", "Sysop", "COM1", "38400 BAUD,N,8,1", "0", "John",
                "Smith", "Anytown", "1", "10", "60", "-1"},
               "\r\n");
}

}  // namespace e2e
