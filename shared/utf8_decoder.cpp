#include "shared/utf8_decoder.h"

#include <array>
#include <optional>

#include "shared/byte_runs.h"
#include "shared/cp437.h"

namespace shared {

namespace {

// The lead bytes of the well-formed sequences: how many continuation bytes follow, and the range
// the first of them must be in (the later ones are always 80h-BFh).
struct Lead {
  uint8_t first, last;
  uint8_t continuations;
  uint8_t low, high;
};

constexpr Lead kLeads[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF},  // below A0h: overlong
    {0xE1, 0xEC, 2, 0x80, 0xBF}, {0xED, 0xED, 2, 0x80, 0x9F},  // from A0h: surrogates
    {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},  // below 90h: overlong
    {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},  // from 90h: beyond U+10FFFF
};

// Per byte: its lead entry, or none for ASCII, continuation bytes and bytes that never lead.
constexpr std::array<const Lead*, 256> BuildLeadOf() {
  std::array<const Lead*, 256> lead_of{};
  for (const Lead& lead : kLeads) {
    for (int byte = lead.first; byte <= lead.last; ++byte) lead_of[byte] = &lead;
  }
  return lead_of;
}

constexpr std::array<const Lead*, 256> kLeadOf = BuildLeadOf();

// The PC byte of a whole character from U+0080 up; nothing for one the PC lacks. A picture of the
// control range must not turn into the control it pictures.
std::optional<char> Cp437Of(char32_t code_point) {
  const std::optional<uint8_t> byte = Cp437FromUnicode(code_point);
  if (!byte || *byte < 0x20 || *byte == 0x7F) return std::nullopt;
  return static_cast<char>(*byte);
}

}  // namespace

void Utf8Decoder::Decode(std::string_view bytes, std::string& out) {
  size_t at = 0;
  while (at < bytes.size()) {
    if (missing_ == 0) {
      const size_t run = AsciiRun(bytes.substr(at));
      out.append(bytes, at, run);
      at += run;
      if (at == bytes.size()) break;
      Start(static_cast<uint8_t>(bytes[at++]), out);
      continue;
    }
    const uint8_t byte = static_cast<uint8_t>(bytes[at]);
    if (byte < low_ || byte > high_) {
      // The character ends short; the byte is read again as a start of its own.
      missing_ = 0;
      Refuse(refusals_.ill_formed, out);
      continue;
    }
    ++at;
    code_ = (code_ << 6) | (byte & 0x3F);
    low_ = 0x80;
    high_ = 0xBF;
    if (--missing_ > 0) continue;
    if (const std::optional<char> pc = Cp437Of(code_)) {
      out += *pc;
    } else {
      Refuse(refusals_.lacking, out);
    }
  }
}

void Utf8Decoder::Finish(std::string& out) {
  if (missing_ == 0) return;
  missing_ = 0;
  Refuse(refusals_.ill_formed, out);
}

void Utf8Decoder::Refuse(const std::optional<char>& as, std::string& out) {
  ++refused_;
  if (as) out += *as;
}

void Utf8Decoder::Start(uint8_t byte, std::string& out) {
  const Lead* lead = kLeadOf[byte];
  if (lead == nullptr) {
    // A continuation byte without its lead, or a byte that is never UTF-8.
    Refuse(refusals_.ill_formed, out);
    return;
  }
  missing_ = lead->continuations;
  code_ = byte & (0x3F >> lead->continuations);
  low_ = lead->low;
  high_ = lead->high;
}

}  // namespace shared
