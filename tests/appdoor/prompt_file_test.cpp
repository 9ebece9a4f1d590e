#include "appdoor/prompt_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "appdoor/prompt_record.h"
#include "platform/files/program_exit.h"
#include "tests/appdoor/door_fixture.h"
#include "tests/support/recorded_diagnostics.h"

namespace appdoor {
namespace {

using PromptFileTest = DoorFixture;

constexpr size_t kSlotSize = 151;

// A prompt file whose slot i holds "slot i" behind a length byte, padded with '#'.
std::string NumberedPromptFile() {
  std::string bytes;
  for (size_t i = 0; i < kPromptSlotCount; ++i) {
    std::string text = "slot " + std::to_string(i);
    bytes += static_cast<char>(text.size());
    bytes += text + std::string(kSlotSize - 1 - text.size(), '#');
  }
  return bytes;
}

// Runs LoadPrompts and returns how the program ended: exit code and run-time error number.
std::pair<int, int> LoadPromptsEnding() {
  try {
    LoadPrompts();
  } catch (const platform::ProgramEnd& end) {
    return {end.exit_code, end.error_number};
  }
  ADD_FAILURE() << "LoadPrompts returned";
  return {-1, -1};
}

TEST_F(PromptFileTest, EverySlotComesFromItsPlaceInTheFile) {
  // Any case of the name, and bytes behind the record are ignored.
  Put("Strings.Dat", NumberedPromptFile() + "trailing bytes");
  LoadPrompts();
  for (size_t i = 0; i < kPromptSlotCount; ++i) {
    EXPECT_EQ((Prompts.*kPromptSlots[i].text).View(), "slot " + std::to_string(i))
        << kPromptSlots[i].name;
  }
  EXPECT_EQ(Prompts.AnyKeyPrompt.View(), "slot 0");
  EXPECT_EQ(Prompts.ViewPassword.View(), "slot 38");
  EXPECT_EQ(Prompts.HomeBoardName.View(), "slot 39");
}

TEST_F(PromptFileTest, ALengthByteAbove150IsReadAs150) {
  std::string bytes = NumberedPromptFile();
  bytes[5 * kSlotSize] = static_cast<char>(200);
  Put("STRINGS.DAT", bytes);
  LoadPrompts();
  EXPECT_EQ(Prompts.RealNamePrompt.length, 150);
  EXPECT_EQ(Prompts.RealNamePrompt.View(), bytes.substr(5 * kSlotSize + 1, 150));
  EXPECT_EQ(Prompts.HandlePrompt.View(), "slot 6");
}

TEST_F(PromptFileTest, AShortFileEndsTheProgramWithReadError100NamingTheFile) {
  Put("STRINGS.DAT", NumberedPromptFile().substr(0, kPromptRecordSize - 1));
  EXPECT_EQ(LoadPromptsEnding(), std::make_pair(100, 100));
  try {
    LoadPrompts();
  } catch (const platform::ProgramEnd& end) {
    ASSERT_TRUE(end.failure.has_value());
    EXPECT_EQ(platform::FileFailureLine(*end.failure),
              "STRINGS.DAT: read: the file ends before its 6040 bytes (runtime error 100)");
  }
}

TEST_F(PromptFileTest, AMissingFileIsReportedAndEndsTheProgramWithCode0) {
  test_support::RecordedDiagnostics diagnostics;
  EXPECT_EQ(LoadPromptsEnding(), std::make_pair(0, 0));
  EXPECT_EQ(Row(1), "CRITICAL ERROR: \"STRINGS.DAT\" not found! Inform the sysop!");
  // The local screen goes with the program: the sysop at it keeps the message.
  EXPECT_EQ(console_.KeptAfterEnd(),
            "CRITICAL ERROR: \"STRINGS.DAT\" not found! Inform the sysop!\r\n");
  // The caller's session ends as any does; the sysop learns which file was missing, and where.
  const std::string directory = std::filesystem::current_path().string();
  EXPECT_EQ(diagnostics.system_log,
            std::vector<std::string>{directory +
                                     "/STRINGS.DAT: open: No such file or directory: the door "
                                     "has no texts; build it with \"stringsdat "
                                     "build\" in " +
                                     directory});
  EXPECT_EQ(diagnostics.standard_error, diagnostics.system_log);
}

}  // namespace
}  // namespace appdoor
