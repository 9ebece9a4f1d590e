// A byte stream cut into reads (or writes) of the sizes the fuzzer chooses, for the targets of
// the caller's byte filters: each read's length from the back of the input, its bytes from the
// front.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <string>
#include <vector>

namespace fuzz {

inline std::vector<std::string> ConsumeReads(FuzzedDataProvider& provider, size_t max_read) {
  std::vector<std::string> reads;
  while (provider.remaining_bytes() > 0) {
    const size_t length = provider.ConsumeIntegralInRange<size_t>(1, max_read);
    reads.push_back(provider.ConsumeBytesAsString(length));
  }
  return reads;
}

// Every read after another: the stream whole.
inline std::string Joined(const std::vector<std::string>& reads) {
  std::string whole;
  for (const std::string& read : reads) whole += read;
  return whole;
}

}  // namespace fuzz
