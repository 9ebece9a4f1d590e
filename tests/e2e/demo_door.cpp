#include "tests/e2e/demo_door.h"

#include <optional>
#include <string_view>

namespace e2e {

namespace {

// One screen of the visit: the text the door shows when it waits, a text the demo's own files put
// on that screen, and the keys typed there.
struct VisitStep {
  std::string_view waits_with;
  std::string_view also_shows;
  std::string_view keys;
};

constexpr VisitStep kVisit[] = {
    {"hit enter for Demo Sysop]", "Running door locally", "\r"},
    {"[press any key]", "new user applications", " "},
    {"Your choice [A/V/?/Q]:", "[A]  Apply for access to the board", "q"},
    {"now returning you to Lantern Hill BBS.", "", " "},
};

// What the door shows in place of a screen file it cannot find.
constexpr std::string_view kMissingFile = "Missing!";

}  // namespace

std::string VisitDemoDoor(DoorTerminal& door) {
  for (const VisitStep& step : kVisit) {
    if (!door.WaitForScreen(step.waits_with)) {
      return "no \"" + std::string(step.waits_with) + "\":\n" + door.Screen();
    }
    const std::string screen = door.Screen();
    if (screen.find(step.also_shows) == std::string::npos) {
      return "no \"" + std::string(step.also_shows) + "\" on the screen:\n" + screen;
    }
    if (screen.find(kMissingFile) != std::string::npos) return "a file is missing:\n" + screen;
    door.Type(step.keys);
  }
  const std::optional<int> exit_code = door.WaitForExit();
  if (exit_code != 0) {
    return "exit code " + (exit_code ? std::to_string(*exit_code) : "none (still running)") +
           ":\n" + door.Screen();
  }
  return "";
}

}  // namespace e2e
