#include "door/screen_file.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "door/door_session.h"
#include "door/key_wait.h"
#include "door/key_watch.h"
#include "door/output_writer.h"
#include "door/paging.h"
#include "door/prompt_widgets.h"
#include "platform/console/console.h"
#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/text_reader.h"
#include "shared/short_string.h"

namespace door {

namespace {

// The most the file is read in at once.
constexpr size_t kReadBytes = 65536;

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
  if (line.size() > shared::kTextCapacity) line.resize(shared::kTextCapacity);
  PipeWriteLn(line);
}

// One display of a screen file: the page's line count, the key watch and the colours to put back.
struct Display {
  Display(bool paging, uint8_t fore, uint8_t back) : paging(paging), fore(fore), back(back) {}
  bool paging;
  uint8_t fore;
  uint8_t back;
  int line = 1;
  KeyWatch keys;
};

// The LF that completes a page: the More? prompt's own line end stands in for it.
bool EndsThePage(char c, const Display& display) {
  return display.paging && c == '\n' && display.line == kMorePageLines;
}

enum class KeyCheck { kNone, kOtherKey, kStopKey };

// The key check before a byte: a blank or "S" typed during the display stops it; any other key
// typed is read and dropped.
KeyCheck CheckKeys(KeyWatch& keys) {
  if (!keys.KeyWaitingThrottled()) return KeyCheck::kNone;
  const char key = GetKey();
  return key == ' ' || key == 'S' || key == 's' ? KeyCheck::kStopKey : KeyCheck::kOtherKey;
}

// How many bytes from the front of `text` go out as one run: at most `limit`, and never the LF
// that completes a page. The lines of the run are counted.
size_t RunLength(std::string_view text, size_t limit, Display& display) {
  const std::string_view run = text.substr(0, limit);
  if (!display.paging) return run.size();
  for (size_t at = run.find('\n'); at != std::string_view::npos; at = run.find('\n', at + 1)) {
    if (display.line == kMorePageLines) return at;
    ++display.line;
  }
  return run.size();
}

// The bytes to both sides, without their zero bytes, which are never sent.
void SendWithoutZeros(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t zero = std::min(bytes.find('\0'), bytes.size());
    if (zero > 0) SendRun(bytes.substr(0, zero));
    bytes.remove_prefix(std::min(zero + 1, bytes.size()));
  }
}

// Shows text of the file (without its Ctrl-Z); true when the display stops. Every byte has its key
// check before it, as a byte-at-a-time display has; between two key checks that find no key the
// bytes go out as one run, since the key watch knows of no key in between.
bool ShowText(std::string_view text, Display& display) {
  while (!text.empty()) {
    if (EndsThePage(text.front(), display)) {
      display.line = 1;
      const bool answered_no = MorePromptSaysStop();
      SetColors(display.fore, display.back);
      display.keys.AskAgain();
      const bool stop_key = CheckKeys(display.keys) == KeyCheck::kStopKey;
      text.remove_prefix(1);
      if (answered_no || stop_key) return true;
      continue;
    }
    const KeyCheck check = CheckKeys(display.keys);
    if (check == KeyCheck::kStopKey) return true;
    // After a key, one byte alone and the next check: keys typed ahead go one per byte.
    const size_t run =
        RunLength(text, check == KeyCheck::kOtherKey ? 1 : kBytesBetweenKeyChecks, display);
    SendWithoutZeros(text.substr(0, run));
    text.remove_prefix(run);
  }
  return false;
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

  Display display(paging, saved_fore, saved_back);
  for (;;) {
    std::string_view text = reader.ReadBuffered(kReadBytes);
    // The text ends at its first Ctrl-Z.
    const size_t end = text.find(platform::kCtrlZ);
    if (text.empty() || ShowText(text.substr(0, end), display) || end != std::string_view::npos) {
      break;
    }
  }

  reader.Close();
  SetColors(saved_fore, saved_back);
  Session.Graphics = saved_graphics;
}

}  // namespace door
