#include "door/screen_file.h"

#include <array>
#include <span>
#include <string>

#include "door/door_session.h"
#include "door/key_input.h"
#include "door/output_writer.h"
#include "door/prompt_widgets.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/text_reader.h"

namespace door {

namespace {

constexpr size_t kTextCapacity = 255;
constexpr int kPageLines = 23;

constexpr std::string_view kBuiltInMorePrompt = "|09More? |07[|10Y|07/|03n|07]";
// One backspace more than the built-in prompt shows.
constexpr int kBuiltInMoreErase = 12;

// The variants a base name may have, best first, by the caller's display kind. The last one is
// used without looking; the first one is the one a missing-file message names.
constexpr std::array<std::string_view, 1> kPlainVariants = {".asc"};
constexpr std::array<std::string_view, 2> kAnsiVariants = {".ans", ".asc"};
constexpr std::array<std::string_view, 3> kRipVariants = {".rip", ".ans", ".asc"};

// Indexed by GraphicsLevel; 4 and anything above 5 come only from a malformed drop file and get
// plain text.
constexpr std::array<std::span<const std::string_view>, 6> kVariantsByLevel = {
    kPlainVariants, kPlainVariants, kPlainVariants, kAnsiVariants, kPlainVariants, kRipVariants};

std::span<const std::string_view> VariantsFor(uint8_t level) {
  return level < kVariantsByLevel.size() ? kVariantsByLevel[level] : kPlainVariants;
}

bool HasExtension(std::string_view name) {
  return name.find('.') != std::string_view::npos;
}

std::string WithExtension(std::string_view name, std::string_view extension) {
  std::string file(name);
  file.append(extension);
  return file;
}

// The file a screen name stands for: a name with a "." as it is, a base name in the best variant
// that exists, falling back to the last.
std::string ChosenFile(std::string_view name) {
  if (HasExtension(name)) return std::string(name);
  std::span<const std::string_view> variants = VariantsFor(Session.GraphicsLevel);
  for (size_t i = 0; i + 1 < variants.size(); ++i) {
    std::string file = WithExtension(name, variants[i]);
    if (FileExists(file)) return file;
  }
  return WithExtension(name, variants.back());
}

// The name a missing-file message gives: the level's first choice, even when a fallback was
// the one tried last.
std::string MissingFileName(std::string_view name) {
  if (HasExtension(name)) return std::string(name);
  return WithExtension(name, VariantsFor(Session.GraphicsLevel).front());
}

void ReportMissing(std::string_view name) {
  std::string line = "|12File: |11";
  line.append(MissingFileName(name));
  line.append(" |12Missing! Please tell the SysOp.");
  if (line.size() > kTextCapacity) line.resize(kTextCapacity);
  PipeWriteLn(line);
}

// The More? prompt after a page; true when the caller answers "n". The prompt is erased on both
// sides, and the rest of the row on the local screen only.
bool MorePromptSaysStop() {
  NewLine();
  const bool built_in = Session.MorePromptText.empty();
  PipeWrite(built_in ? kBuiltInMorePrompt : std::string_view(Session.MorePromptText));
  const char key = GetKey();
  const int erase = built_in ? kBuiltInMoreErase : VisibleLength(Session.MorePromptText);
  for (int i = 0; i < erase; ++i) SendRaw("\b");
  platform::TheScreen().ClearToEndOfLine();
  return key == 'N' || key == 'n';
}

// A blank or "S" typed during the display stops it; any other key typed is swallowed.
bool StopKeyTyped() {
  if (!KeyWaitingRaw()) return false;
  const char key = GetKey();
  return key == ' ' || key == 'S' || key == 's';
}

}  // namespace

bool FileExists(std::string_view name) {
  platform::DosFile file;
  return file.Open(name, platform::DosFile::Access::kRead) == platform::kNoError;
}

void ShowFile(std::string_view name, bool paging) {
  const bool saved_graphics = Session.Graphics;
  Session.Graphics = true;
  const uint8_t saved_fore = Session.CurFore;
  const uint8_t saved_back = Session.CurBack;

  platform::TextReader reader;
  if (reader.Open(ChosenFile(name)) != platform::kNoError) {
    ReportMissing(name);
    SetColors(saved_fore, saved_back);
    Session.Graphics = saved_graphics;
    return;
  }

  int line = 1;
  bool stop = false;
  while (!stop && !reader.AtEnd()) {
    char c = reader.ReadChar();
    if (c == '\n') ++line;
    if (line == kPageLines + 1 && paging) {
      line = 1;
      stop = MorePromptSaysStop();
      SetColors(saved_fore, saved_back);
      c = '\0';  // the prompt's line end stood in for the LF that completed the page
    }
    if (StopKeyTyped()) stop = true;
    if (!stop && c != '\0') SendRaw(std::string_view(&c, 1));
  }

  reader.Close();
  SetColors(saved_fore, saved_back);
  Session.Graphics = saved_graphics;
}

}  // namespace door
