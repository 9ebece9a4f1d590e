// The terminal key decoder on any byte stream arriving in reads of any size at any time. The
// bytes of one read, or of reads at the same moment, must decode the same whether the terminal
// delivers them together or one by one; the keys never outgrow the bytes; a held sequence always
// has a deadline and settles at it.
//
// Input: the bytes from the front; from the back, for each read, its length and the milliseconds
// since the previous read.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/console/key_decoder.h"
#include "platform/system/clock.h"

namespace {

constexpr size_t kMaxRead = 24;
// Up to twice the sequence time-out, so that reads fall on both sides of it.
constexpr uint64_t kMaxPauseMs = 2 * platform::KeyDecoder::kSequenceTimeoutMs;

struct Read {
  std::string bytes;
  uint64_t at_ms;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  std::vector<Read> reads;
  uint64_t now = 0;
  while (provider.remaining_bytes() > 0) {
    size_t length = provider.ConsumeIntegralInRange<size_t>(0, kMaxRead);
    now += provider.ConsumeIntegralInRange<uint64_t>(0, kMaxPauseMs);
    reads.push_back({provider.ConsumeBytesAsString(length), now});
  }

  platform::KeyDecoder whole;
  platform::KeyDecoder by_byte;
  std::string whole_keys;
  std::string by_byte_keys;
  size_t bytes_fed = 0;
  for (const Read& read : reads) {
    whole.Feed(read.bytes, read.at_ms, whole_keys);
    if (read.bytes.empty()) {
      by_byte.Feed({}, read.at_ms, by_byte_keys);
    }
    for (char byte : read.bytes) by_byte.Feed(std::string_view(&byte, 1), read.at_ms, by_byte_keys);
    bytes_fed += read.bytes.size();

    FUZZ_CHECK(whole.Waiting() == (whole.Deadline() != platform::kNoDeadline));
    FUZZ_CHECK(!whole.Waiting() ||
               whole.Deadline() <= read.at_ms + platform::KeyDecoder::kSequenceTimeoutMs);
    // At most two key bytes per byte: NUL becomes an extended key.
    FUZZ_CHECK(whole_keys.size() <= 2 * bytes_fed);
  }
  FUZZ_CHECK(whole_keys == by_byte_keys);

  // Time passing settles what is held.
  whole.Feed({}, now + platform::KeyDecoder::kSequenceTimeoutMs, whole_keys);
  FUZZ_CHECK(!whole.Waiting());
  by_byte.Finish(by_byte_keys);
  FUZZ_CHECK(!by_byte.Waiting());
  FUZZ_CHECK(whole_keys == by_byte_keys);
  FUZZ_CHECK(whole_keys.size() <= 2 * bytes_fed);
  return 0;
}
