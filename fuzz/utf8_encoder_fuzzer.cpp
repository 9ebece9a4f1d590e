// The UTF-8 encoder of the caller's line on anything the door may send, in writes of any size,
// with well-formed control sequences (ESC "[", parameters, a final byte) put between them. The
// output must be well-formed UTF-8 whatever came before; the same whether the bytes come in those
// writes, whole or one by one; one character out for every byte in; and every control sequence
// must go out byte for byte as it was, whatever stage an earlier write left the encoder in.
//
// Input: from the back, for each write, its length and whether a control sequence follows it
// (with its parameters and final byte); the bytes from the front.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "door/line/utf8_encoder.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr size_t kMaxWrite = 16;
constexpr size_t kMaxParameters = 8;

struct Write {
  std::string text;
  bool is_sequence;
};

// A control sequence: ESC "[", parameter bytes from "0" to "?", and a final byte from "@" to "~".
std::string ControlSequence(FuzzedDataProvider& provider) {
  std::string sequence = "\x1b[";
  const size_t parameters = provider.ConsumeIntegralInRange<size_t>(0, kMaxParameters);
  for (size_t i = 0; i < parameters; ++i)
    sequence += provider.ConsumeIntegralInRange<char>('0', '?');
  sequence += provider.ConsumeIntegralInRange<char>('@', '~');
  return sequence;
}

// Well-formed UTF-8 (no overlong form, no surrogate, nothing beyond U+10FFFF); the number of
// characters in `count`.
bool WellFormed(std::string_view bytes, size_t& count) {
  count = 0;
  for (size_t at = 0; at < bytes.size(); ++count) {
    const uint8_t lead = static_cast<uint8_t>(bytes[at]);
    size_t length = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    if (at + length > bytes.size()) return false;
    for (size_t i = 1; i < length; ++i) {
      const uint8_t next = static_cast<uint8_t>(bytes[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    at += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  std::vector<Write> writes;
  while (provider.remaining_bytes() > 0) {
    const size_t length = provider.ConsumeIntegralInRange<size_t>(1, kMaxWrite);
    const bool sequence_follows = provider.ConsumeBool();
    std::string sequence = sequence_follows ? ControlSequence(provider) : std::string();
    writes.push_back({provider.ConsumeBytesAsString(length), false});
    if (sequence_follows) writes.push_back({sequence, true});
  }

  door::Utf8Encoder in_writes, at_once, by_byte;
  std::string from_writes, from_whole, from_bytes, whole;
  for (const Write& write : writes) {
    const size_t before = from_writes.size();
    in_writes.Encode(write.text, from_writes);
    if (write.is_sequence) FUZZ_CHECK(from_writes.substr(before) == write.text);
    whole += write.text;
  }
  at_once.Encode(whole, from_whole);
  for (char byte : whole) by_byte.Encode(std::string_view(&byte, 1), from_bytes);
  FUZZ_CHECK(from_writes == from_whole);
  FUZZ_CHECK(from_bytes == from_whole);
  size_t characters = 0;
  FUZZ_CHECK(WellFormed(from_whole, characters));
  FUZZ_CHECK(characters == whole.size());
  return 0;
}
