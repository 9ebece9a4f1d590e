// A conversion run: the two files named on the command line, opened with the overwrite prompt,
// converted unit by unit with a progress dot each, closed, and the finishing messages.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/file_replace.h"
#include "platform/files/text_reader.h"
#include "platform/files/text_writer.h"

namespace colourconv {

// The converter's state for the whole run.
struct ConversionRun {
  std::string input_path;   // file #1
  std::string output_path;  // file #2
  uint32_t pause_ms = 10;   // the wait after each progress dot
  platform::TextReader input;
  // An output that is a file is written to `replacement`, beside the file `replaced_file` that
  // its name stands for, and takes that file's place when it is complete; empty for an output
  // written as it comes (a device, a pipe).
  std::string replaced_file;
  platform::ReplacementFile replacement;
  platform::TextWriter output;
};

// Announces and opens both files. Ends the program, with a line on standard error, when the input
// does not exist (exit code 2, file not found) and when the output is the input file itself under
// any name (5, access denied, before any question); with exit code 0 when the sysop refuses to
// overwrite an existing output. Any other file error ends it with the run-time error. An existing
// output is not touched yet: the new one replaces it when the run closes it.
void OpenConversionFiles(ConversionRun& run);

// One conversion run each, from opening the files to the banner.
void PcbToTelegard(ConversionRun& run);
void PcbToAnsi(ConversionRun& run);
void WildcatToTelegard(ConversionRun& run);
void PipeToTelegard(ConversionRun& run);

}  // namespace colourconv
