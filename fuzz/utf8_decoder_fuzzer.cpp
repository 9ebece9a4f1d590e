// The UTF-8 decoder of the caller's line on any bytes a caller sends, in reads of any size. The
// PC characters must be the same whether the bytes come in those reads, whole or one by one; there
// is never more than one byte out per byte in; and every ASCII byte comes through as it was, in
// its order, while no byte from 80h up turns into an ASCII byte other than "?" (so a picture of
// the control range never becomes a control key).
//
// Input: the bytes from the front; from the back, the length of each read.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/byte_reads.h"
#include "fuzz/fuzz_support.h"
#include "shared/utf8_decoder.h"

namespace {

constexpr size_t kMaxRead = 16;

// The ASCII bytes of `bytes` but "?", in order.
std::string AsciiBut(std::string_view bytes, char left_out) {
  std::string ascii;
  for (char c : bytes) {
    if (static_cast<uint8_t>(c) < 0x80 && c != left_out) ascii += c;
  }
  return ascii;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::vector<std::string> reads = fuzz::ConsumeReads(provider, kMaxRead);
  const std::string whole = fuzz::Joined(reads);

  shared::Utf8Decoder in_reads, at_once, by_byte;
  std::string from_reads, from_whole, from_bytes;
  size_t taken = 0;
  for (const std::string& read : reads) {
    in_reads.Decode(read, from_reads);
    taken += read.size();
    FUZZ_CHECK(from_reads.size() <= taken);
  }
  at_once.Decode(whole, from_whole);
  for (char byte : whole) by_byte.Decode(std::string_view(&byte, 1), from_bytes);
  FUZZ_CHECK(from_reads == from_whole);
  FUZZ_CHECK(from_bytes == from_whole);
  FUZZ_CHECK(AsciiBut(from_whole, '?') == AsciiBut(whole, '?'));
  return 0;
}
