// The filter that drops the NUL of a telnet client's Enter (CR NUL) on a line without telnet, on
// any bytes in reads of any size: the result must be the same however the bytes are cut, and be
// exactly the bytes with every NUL that directly follows a CR left out.
//
// Input: the bytes from the front; from the back, the length of each read.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "door/line/cr_nul_filter.h"
#include "fuzz/byte_reads.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr size_t kMaxRead = 16;

std::string WithoutEnterNuls(std::string_view bytes) {
  std::string kept;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0' && i > 0 && bytes[i - 1] == '\r') continue;
    kept += bytes[i];
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::vector<std::string> reads = fuzz::ConsumeReads(provider, kMaxRead);
  const std::string whole = fuzz::Joined(reads);

  door::CrNulFilter in_reads, by_byte;
  std::string from_reads, from_bytes;
  for (const std::string& read : reads) in_reads.Receive(read, from_reads);
  for (char byte : whole) by_byte.Receive(std::string_view(&byte, 1), from_bytes);
  const std::string expected = WithoutEnterNuls(whole);
  FUZZ_CHECK(from_reads == expected);
  FUZZ_CHECK(from_bytes == expected);
  return 0;
}
