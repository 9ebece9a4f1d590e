#include "appdoor/tools/prompt_text.h"

#include <algorithm>
#include <array>
#include <optional>

#include "shared/cp437.h"
#include "shared/utf8_decoder.h"

namespace appdoor {

namespace {

constexpr char kHeader[] =
    "# Prompt file texts: one slot per line as Name=text, in the order of the file.\n"
    "# Everything after the \"=\" counts, blanks included; pipe codes stay as typed.\n"
    "# UTF-8: every character of the PC character set (code page 437) is its byte.\n"
    "# \\xHH stands for the byte HH (a trailing blank is written \\x20), \\\\ for a backslash.\n"
    "# At most 150 bytes per text.\n";

// The no-break space: a PC character, but nothing for a reader to see.
constexpr uint8_t kNoBreakSpace = 0xFF;

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::optional<int> HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<uint8_t>(text[i]);
    bool trailing_blank = byte == ' ' && i + 1 == text.size();
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte >= 0x80 && byte != kNoBreakSpace) {
      out += shared::Cp437ToUtf8(byte);
    } else if (byte < 0x20 || byte > 0x7E || trailing_blank) {
      out += "\\x";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
    } else {
      out += static_cast<char>(byte);
    }
  }
}

// The text of a value with its escapes resolved; on a bad escape an error message.
bool Unescape(std::string_view value, std::string* text, std::string* error) {
  text->clear();
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      text->push_back(value[i]);
      continue;
    }
    if (i + 1 < value.size() && value[i + 1] == '\\') {
      text->push_back('\\');
      i += 1;
      continue;
    }
    // Both stay empty when the escape is cut short, so a missing digit and a wrong one fail in the
    // same test below.
    std::optional<int> high, low;
    if (i + 3 < value.size() && value[i + 1] == 'x') {
      high = HexValue(value[i + 2]);
      low = HexValue(value[i + 3]);
    }
    if (!high || !low) {
      *error = "a backslash starts \\xHH or \\\\ only";
      return false;
    }
    // For \x41 this is 4 * 16 + 1 = 65, the letter A.
    text->push_back(static_cast<char>(*high * 16 + *low));
    i += 3;
  }
  return true;
}

}  // namespace

std::string PromptRecordToText(const PromptRecord& record) {
  std::string out = kHeader;
  for (const PromptSlot& slot : kPromptSlots) {
    out += slot.name;
    out += '=';
    AppendEscaped(out, (record.*slot.text).View());
    out += '\n';
  }
  return out;
}

bool PromptRecordFromText(std::string_view text, PromptRecord* record, std::string* error) {
  *record = PromptRecord{};
  std::array<int, kPromptSlotCount> defined_on{};  // line of each slot's text, 0 while missing
  int line_number = 0;
  auto fail = [&](const std::string& message) {
    *error = "line " + std::to_string(line_number) + ": " + message;
    return false;
  };
  while (!text.empty()) {
    ++line_number;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("expected Name=text");
    std::string_view name = line.substr(0, equals);
    auto slot = std::find_if(kPromptSlots.begin(), kPromptSlots.end(),
                             [&](const PromptSlot& s) { return s.name == name; });
    if (slot == kPromptSlots.end()) return fail("unknown slot name \"" + std::string(name) + "\"");
    size_t index = static_cast<size_t>(slot - kPromptSlots.begin());
    if (defined_on[index] != 0) {
      return fail(std::string(name) + " was given before, on line " +
                  std::to_string(defined_on[index]));
    }
    // The PC characters first: the escapes are ASCII, which UTF-8 leaves as it is.
    shared::Utf8Decoder utf8(shared::kRefusedDropped);
    std::string pc_text;
    utf8.Decode(line.substr(equals + 1), pc_text);
    utf8.Finish(pc_text);
    if (utf8.Refused() > 0) {
      return fail(std::string(name) +
                  " holds a character that is no PC character (or pictures a control byte), or "
                  "bytes that are no UTF-8 (write a byte as \\xHH)");
    }
    std::string value, message;
    if (!Unescape(pc_text, &value, &message)) return fail(message);
    PromptText& target = record->*slot->text;
    if (value.size() > target.chars.size()) {
      return fail(std::string(name) + " is " + std::to_string(value.size()) +
                  " bytes long; a text holds at most 150");
    }
    target.Assign(value);
    defined_on[index] = line_number;
  }
  std::string missing;
  for (size_t i = 0; i < kPromptSlotCount; ++i) {
    if (defined_on[i] == 0)
      missing += (missing.empty() ? "" : ", ") + std::string(kPromptSlots[i].name);
  }
  if (!missing.empty()) {
    *error = "no text for " + missing;
    return false;
  }
  return true;
}

}  // namespace appdoor
