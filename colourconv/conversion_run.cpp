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
#include "platform/console/single_key.h"
#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/file_replace.h"
#include "platform/files/program_exit.h"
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

// The name of a new output until it is complete: this prefix, five hexadecimal digits, ".TMP".
constexpr std::string_view kReplacementPrefix = "KRM";

// Creates file #2. A device, a pipe or another file that is no regular file is written as it
// comes, and so is a name for a file the program has open (/dev/stdout). A file is written beside
// the file its name stands for and takes its place only when it is complete (CloseOutput): an
// output that cannot be finished leaves the old one as it was.
void CreateOutput(ConversionRun& run) {
  if (platform::IsWrittenInPlace(run.output_path)) {
    platform::CheckIo(run.output.Create(run.output_path));
    return;
  }
  platform::CheckIo(platform::ResolveReplacedFile(run.output_path, &run.replaced_file));
  if (platform::PathExists(run.replaced_file)) {
    // Refused as emptying it in place would be refused: a file this program may not write.
    platform::DosFile old_output;
    platform::CheckIo(old_output.Open(run.replaced_file, platform::DosFile::Access::kReadWrite));
  }
  platform::CheckIo(run.replacement.Create(run.replaced_file, kReplacementPrefix, run.output_path));
  platform::CheckIo(run.output.Create(run.replacement.Name()));
}

// Closes file #2; a new output is renamed into place. One that replaces an old output is forced
// to the disk first, so that a crash cannot leave the name with neither; one that replaces nothing
// has nothing to lose and is left to the system's write-back, as any new file.
void CloseOutput(ConversionRun& run) {
  if (run.replacement.Name().empty()) {
    platform::CheckIo(run.output.Close());
    return;
  }
  if (platform::PathExists(run.replaced_file)) platform::CheckIo(run.output.Sync());
  platform::CheckIo(run.output.Close());
  platform::CheckIo(run.replacement.MoveInto(run.replaced_file));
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
  CloseOutput(run);
  ScreenWriteLine(texts.finishing_message);
  ScreenWriteLine();
  ScreenWriteLine(kBanner);
}

}  // namespace

void OpenConversionFiles(ConversionRun& run) {
  ScreenWriteLine();
  ScreenWriteLine("Opening file #1: " + run.input_path);
  // Only an input that is surely not there "does not exist"; one that cannot be looked up or
  // opened (a directory that cannot be listed, one that may not be searched) is a file error.
  const int opened = run.input.Open(run.input_path);
  if (opened == platform::kFileNotFound || opened == platform::kPathNotFound) {
    ScreenWriteFailure(run.input_path + " does not exist.");
    platform::Halt(platform::kFileNotFound);
  }
  platform::CheckIo(opened);
  ScreenWriteLine("Opening file #2: " + run.output_path);
  // The input itself under another name (another spelling, a link, a hard link): refused before
  // the overwrite question, whose Y would only lose it, with the code of access denied, as DOS
  // refuses to create a file that is open.
  if (run.input.IsFileAt(run.output_path)) {
    ScreenWriteFailure(run.output_path + " is the input file itself.");
    platform::Halt(platform::kAccessDenied);
  }
  if (platform::PathExists(run.output_path) && !OverwriteConfirmed(run.output_path)) {
    platform::Halt(0);
  }
  CreateOutput(run);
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
