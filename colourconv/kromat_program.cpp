/*
 * Turns the command line into one action, either a screen or a function picked from the option
 * table. The paths and the pause go into a ConversionRun before the lookup, so the chosen function
 * finds its run ready. An unmatched option ends at the syntax screen.
 */
#include "colourconv/kromat_program.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "colourconv/conversion_run.h"
#include "colourconv/converter_screens.h"
#include "colourconv/screen_output.h"
#include "platform/system/command_line.h"
#include "shared/text_to_number.h"

namespace colourconv {

namespace {

constexpr uint32_t kDefaultPauseMs = 10;

struct OptionEntry {
  std::string_view option;  // matched exactly: an upper-case form is no option
  void (*action)(ConversionRun& run);
};

constexpr OptionEntry kOptions[] = {
    {"/pcb", PcbToTelegard},
    {"/pcb-", PcbToAnsi},  // not on the help screen
    {"/wc", WildcatToTelegard},
    {"/pipe", PipeToTelegard},
    {"/ansi", [](ConversionRun&) { ShowNotFinished(); }},
};

}  // namespace

// Text that gives no number, or a negative one, falls back to the default, while 0 is kept and
// turns the pauses off.
uint32_t UnitPauseMs() {
  const char* setting = std::getenv("KROMAT_PAUSE_MS");
  if (setting == nullptr) return kDefaultPauseMs;
  std::optional<int32_t> value = shared::TextToNumber(setting);
  if (!value || *value < 0) return kDefaultPauseMs;
  return static_cast<uint32_t>(*value);
}

void KromatMain() {
  ScreenStart();
  if (platform::ParamStr(1) == "/?") {
    ShowHelpScreen();
    return;
  }
  // The count is tested before the option, so "/ansi" also needs two file names to reach its
  // message.
  if (platform::ParamCount() != 3) {
    ShowSyntaxScreen();
    return;
  }
  ConversionRun run;
  run.input_path = platform::ParamStr(2);
  run.output_path = platform::ParamStr(3);
  run.pause_ms = UnitPauseMs();
  for (const OptionEntry& entry : kOptions) {
    if (entry.option == platform::ParamStr(1)) {
      entry.action(run);
      return;
    }
  }
  ShowSyntaxScreen();
}

}  // namespace colourconv
