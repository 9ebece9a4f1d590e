// Writes the sample voting booth files PLOVA1.DAT and PLOVA2.DAT into the directory given as the
// one parameter (the current directory without one).
#include <cstdio>
#include <string>

#include "bench/support/voting_data.h"

int main(int argc, char** argv) {
  std::string directory = argc > 1 ? argv[1] : ".";
  voting_data::VotingData data = voting_data::SampleVotingData();
  if (!voting_data::WriteVotingData(data, directory)) {
    std::fprintf(stderr, "Cannot write the voting files into %s\n", directory.c_str());
    return 1;
  }
  std::printf("%zu topics and %zu votes written into %s\n", data.Topics.size(), data.Votes.size(),
              directory.c_str());
  return 0;
}
