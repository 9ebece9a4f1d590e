// The ways a stream of bytes may arrive in reads or writes, for the tests of the byte filters: a
// filter must make the same of it however it is cut.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace door_test {

struct Chunking {
  std::string what;  // how it was cut, for the failure message
  std::vector<std::string_view> chunks;
};

// `bytes` whole, byte by byte, and in two parts cut at every place.
inline std::vector<Chunking> Chunkings(std::string_view bytes) {
  std::vector<Chunking> ways;
  ways.push_back({"whole", {bytes}});
  Chunking bytewise{"byte by byte", {}};
  for (size_t i = 0; i < bytes.size(); ++i) bytewise.chunks.push_back(bytes.substr(i, 1));
  ways.push_back(bytewise);
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    ways.push_back({"cut after " + std::to_string(cut), {bytes.substr(0, cut), bytes.substr(cut)}});
  }
  return ways;
}

// Feeds `bytes` to a new `Filter` in each of its chunkings, a chunk at a time through
// `feed(filter, chunk, out)`, and lists the chunkings whose result is not `expected`, with that
// result; empty when every one gives `expected`.
template <typename Filter, typename Feed>
std::string ChunkingsNotGiving(std::string_view bytes, std::string_view expected, Feed feed) {
  std::string failures;
  for (const Chunking& way : Chunkings(bytes)) {
    Filter filter;
    std::string out;
    for (std::string_view chunk : way.chunks) feed(filter, chunk, out);
    if (out != expected) failures += way.what + ": " + testing::PrintToString(out) + "\n";
  }
  return failures;
}

}  // namespace door_test
