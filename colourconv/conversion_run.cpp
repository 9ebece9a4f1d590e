#include "colourconv/conversion_run.h"

#include <cstddef>
#include <string_view>

#include "colourconv/converter_screens.h"
#include "colourconv/file_unit_stream.h"
#include "colourconv/pcb_to_ansi.h"
#include "colourconv/pcb_to_telegard.h"
#include "colourconv/pipe_to_telegard.h"
#include "colourconv/screen_output.h"
#include "colourconv/unit_stream.h"
#include "colourconv/wildcat_to_telegard.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/program_exit.h"
#include "platform/single_key.h"
#include "shared/case_text.h"

namespace colourconv {

namespace {

// The input and output blocks of a conversion run: as large as the file buffers, so that the
// files read into and write from them directly.
constexpr size_t kBlockSize = 65536;

// Asks until the key is Y or N in either case; true for Y. Every other key asks again, the
// warning then following the previous prompt on its line. Ctrl-Z, which is how the end of piped
// input reads, counts as N: nobody is left to answer.
bool OverwriteConfirmed(const std::string& path) {
  while (true) {
    platform::PrepareSingleKey();
    ScreenWriteLine("WARNING: the file " + path + " already exists.");
    ScreenWrite("Ok to overwrite? [Y/N] ");
    ScreenFlush();
    char key = platform::ReadSingleKey();
    if (key == platform::kCtrlZ) return false;
    switch (shared::UpperChar(key)) {
      case 'Y':
        return true;
      case 'N':
        return false;
    }
  }
}

struct ConverterTexts {
  bool ends_converting_line;  // the dots start on the next line
  std::string_view finishing_message;
};

template <typename Rule>
void RunConversion(ConversionRun& run, const ConverterTexts& texts) {
  OpenConversionFiles(run);
  if (texts.ends_converting_line) {
    ScreenWriteLine("Converting");
  } else {
    ScreenWrite("Converting");
  }
  {
    Rule rule;
    char input_block[kBlockSize];
    char output_block[kBlockSize];
    FileUnitInput input(run.input, input_block);
    FileUnitOutput output(run.output, output_block);
    ProgressDots dots(run.pause_ms);
    ConvertUnits(rule, input, output, [&dots](size_t count) { dots.Add(count); });
    output.Flush();
  }
  ScreenWriteLine();
  ScreenWriteLine("Closing file #1: " + run.input_path);
  run.input.Close();
  ScreenWriteLine("Closing file #2: " + run.output_path);
  platform::CheckIo(run.output.Close());
  ScreenWriteLine(texts.finishing_message);
  ScreenWriteLine();
  ScreenWriteLine(kBanner);
}

}  // namespace

void OpenConversionFiles(ConversionRun& run) {
  ScreenWriteLine();
  ScreenWriteLine("Opening file #1: " + run.input_path);
  if (!platform::PathExists(run.input_path)) {
    ScreenWriteLine(run.input_path + " does not exist.");
    platform::Halt(0);
  }
  platform::CheckIo(run.input.Open(run.input_path));
  ScreenWriteLine("Opening file #2: " + run.output_path);
  if (platform::PathExists(run.output_path) && !OverwriteConfirmed(run.output_path)) {
    platform::Halt(0);
  }
  // Creating the output empties it. When it is the input itself under another name (another
  // spelling, a link), the text would be gone before a character of it was read: refused as
  // access denied, as the creation of a file in use.
  if (run.input.IsFileAt(run.output_path)) platform::RunError(platform::kAccessDenied);
  platform::CheckIo(run.output.Create(run.output_path));
}

void PcbToTelegard(ConversionRun& run) {
  RunConversion<PcbToTelegardRule>(
      run, {false, "Finished converting PCBoard codes to Telegard codes..."});
}

void PcbToAnsi(ConversionRun& run) {
  RunConversion<PcbToAnsiRule>(run, {false, "Finished converting PCBoard codes to ANSi codes..."});
}

void WildcatToTelegard(ConversionRun& run) {
  RunConversion<WildcatToTelegardRule>(
      run, {false, "Finished converting WildCat codes to Telegard codes."});
}

void PipeToTelegard(ConversionRun& run) {
  RunConversion<PipeToTelegardRule>(run,
                                    {true, "Finished converting pipe codes to Telegard codes."});
}

}  // namespace colourconv
