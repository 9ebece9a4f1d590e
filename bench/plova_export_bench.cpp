// The statistics export of the voting booth editor on a full data set: 255 topics of 20 choices
// and 100,000 votes. The baseline reads both data files and writes a file of the report's size,
// the least any export has to do.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/voting_data.h"
#include "platform/files/dos_error.h"
#include "voteedit/statistics_export.h"
#include "voteedit/voting_files.h"

namespace {

namespace fs = std::filesystem;

// A directory with the data set, made current for the benchmark's run.
class DataSetDirectory {
 public:
  DataSetDirectory() : path_(fs::temp_directory_path() / "plova_export_bench") {
    fs::remove_all(path_);
    fs::create_directories(path_);
    voting_data::WriteVotingData(voting_data::RandomVotingData(255, 20, 100000, 42),
                                 path_.string());
    previous_ = fs::current_path();
    fs::current_path(path_);
  }
  ~DataSetDirectory() {
    fs::current_path(previous_);
    fs::remove_all(path_);
  }

 private:
  fs::path path_;
  fs::path previous_;
};

std::string ReadWhole(const char* name) {
  std::string bytes(fs::file_size(name), '\0');
  std::ifstream in(name, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void BM_ExportStatistics(benchmark::State& state) {
  DataSetDirectory directory;
  voteedit::VotingFiles files;
  platform::CheckIo(files.TopicFile.Open(voteedit::kTopicFileName));
  platform::CheckIo(files.VoteFile.Open(voteedit::kVoteFileName));
  for (auto _ : state) voteedit::WriteStatistics(files);
  state.counters["report_bytes"] =
      static_cast<double>(fs::file_size(voteedit::kStatisticsFileName));
}
BENCHMARK(BM_ExportStatistics)->Unit(benchmark::kMillisecond);

void BM_ReadDataWriteReportSizedFile(benchmark::State& state) {
  DataSetDirectory directory;
  voteedit::VotingFiles files;
  platform::CheckIo(files.TopicFile.Open(voteedit::kTopicFileName));
  platform::CheckIo(files.VoteFile.Open(voteedit::kVoteFileName));
  voteedit::WriteStatistics(files);
  size_t report_size = fs::file_size(voteedit::kStatisticsFileName);
  std::string report(report_size, 'x');
  for (auto _ : state) {
    std::string topics = ReadWhole(voteedit::kTopicFileName);
    std::string votes = ReadWhole(voteedit::kVoteFileName);
    std::ofstream out("BASELINE.TXT", std::ios::binary | std::ios::trunc);
    out.write(report.data(), static_cast<std::streamsize>(report.size()));
    benchmark::DoNotOptimize(topics.data());
    benchmark::DoNotOptimize(votes.data());
  }
}
BENCHMARK(BM_ReadDataWriteReportSizedFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
