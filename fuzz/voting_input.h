// The voting booth's two data files from one input: a byte for the target's own use, the length
// of PLOVA1.DAT as two bytes (low byte first, cut to what the input holds), the bytes of
// PLOVA1.DAT, and the rest as PLOVA2.DAT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

struct VotingInput {
  uint8_t choice = 0;  // the byte for the target
  std::string_view topics;
  std::string_view votes;
};

VotingInput SplitVotingInput(const uint8_t* data, size_t size);

// Writes both data files into the current directory and removes what an earlier input left.
void WriteVotingFiles(const VotingInput& input);

}  // namespace fuzz
