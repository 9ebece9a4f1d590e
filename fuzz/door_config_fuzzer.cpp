// The door's configuration file and command line. The input up to its first NUL byte is the
// file; the NUL-separated parts after it are the command-line parameters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "door/door_config.h"
#include "door/door_session.h"
#include "fuzz/fuzz_support.h"
#include "platform/files/program_exit.h"
#include "platform/system/command_line.h"

namespace {

constexpr size_t kMaxParameters = 8;

// Cuts `rest` at each NUL until it is empty or kMaxParameters parts are taken. Two NULs in a row
// give an empty parameter, but a NUL at the very end adds none: "a", NUL, NUL, "b", NUL gives "a",
// "" and "b".
std::vector<std::string> Parameters(std::string_view rest) {
  std::vector<std::string> parameters;
  while (!rest.empty() && parameters.size() < kMaxParameters) {
    size_t nul = rest.find('\0');
    parameters.emplace_back(rest.substr(0, nul));
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  }
  return parameters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  std::string_view input = fuzz::InputText(data, size);
  size_t nul = input.find('\0');
  // Without a NUL, `nul` is npos and the whole input becomes the file.
  fuzz::WriteFileBytes("app.cfg", input.substr(0, nul));

  fuzz::DoorStage stage;
  if (nul != std::string_view::npos) platform::SetCommandLine(Parameters(input.substr(nul + 1)));
  door::Session.ConfigFileName = "app.cfg";
  // Stays false when ReadDoorConfig ends the program instead of returning; the session may then be
  // half filled, so the checks below are skipped.
  bool read = false;
  platform::RunProgram([&read] {
    door::ReadDoorConfig();
    read = true;
  });
  if (read) {
    const uint8_t type = door::Session.DropFileType;
    FUZZ_CHECK(type == door::kDropLocal || type == door::kDropDoorSys ||
               type == door::kDropDorinfo || type == door::kDropDoor32);
    const std::string& directory = door::Session.DropFileDir;
    // The empty test comes first because back() needs at least one character.
    FUZZ_CHECK(directory.empty() || directory.back() == '\\' || directory.back() == '/');
  }
  return 0;
}
