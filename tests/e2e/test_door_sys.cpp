/*
 * Builds DOOR.SYS text from twenty fixed lines, each ended by CR LF, the last one too.
 */
#include "tests/e2e/test_door_sys.h"

#include <vector>

std::string TestDoorSys(const std::string& graphics) {
  std::vector<std::string> lines = {"COM1:",       "38400",    "8",        "1",      "38400",
                                    "Y",           "Y",        "Y",        "Y",      "John Smith",
                                    "Springfield", "555-1234", "555-1234", "secret", "100",
                                    "12",          "01/01/99", "3600",     "60",     graphics};
  lines.resize(52, "0");
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}
