/*
 * Builds the complete answer to an option as one text, writes it through stdio and turns the
 * outcome into an exit code. An empty optional tells the caller to carry on with its normal start.
 */
#include "platform/system/standard_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

namespace {

constexpr std::string_view kStandardOptionLines =
    "  --help           show this text and end\n"
    "  --version        show the program's name and version and end\n";

// Writes `text` on standard output; 0, or 1 after a line on standard error when it is not taken
// (a full disk, a closed pipe).
int Answer(std::string_view program, const std::string& text) {
  // Cleared so that an error left by an earlier call is not reported as the reason; if it is still
  // 0 after a failure, the message says "write failed".
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // fwrite may only fill stdio's buffer, so a full disk can first show at the flush, which runs
  // even when fwrite fell short.
  if (std::fflush(stdout) == 0 && written) return 0;
  const int error = errno;
  std::fprintf(stderr, "%.*s: standard output: %s\n", static_cast<int>(program.size()),
               program.data(), error != 0 ? std::strerror(error) : "write failed");
  return 1;
}

}  // namespace

std::string_view SuiteVersion() {
  return SUITE_VERSION;
}

std::optional<int> AnswerStandardOption(int argc, const char* const* argv, std::string_view program,
                                        std::string_view usage) {
  if (argc < 2) return std::nullopt;
  const std::string_view option = argv[1];
  const std::string name(program);
  if (option == "--help") {
    return Answer(program, std::string(usage) + std::string(kStandardOptionLines) + "See man " +
                               name + " for the whole manual.\n");
  }
  if (option == "--version") {
    return Answer(program, name + " " + std::string(SuiteVersion()) + "\n");
  }
  return std::nullopt;
}

}  // namespace platform
