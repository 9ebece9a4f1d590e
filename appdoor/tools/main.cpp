// stringsdat: builds the door's prompt file STRINGS.DAT from its readable form, and writes an
// existing prompt file back in that form.
//
//   stringsdat build strings.txt STRINGS.DAT
//   stringsdat dump STRINGS.DAT [strings.txt]      (standard output without a second name)

#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "appdoor/prompt_record.h"
#include "appdoor/tools/prompt_text.h"
#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/file_failure.h"
#include "platform/files/file_replace.h"
#include "platform/system/standard_options.h"

namespace {

constexpr char kUsage[] =
    "usage: stringsdat build <text file> <prompt file>\n"
    "       stringsdat dump <prompt file> [<text file>]\n";
constexpr char kCommands[] =
    "  build            the prompt file from its text form, one \"Name=text\" line per slot\n"
    "  dump             the prompt file in its text form, on standard output without a text file\n";

// The prefix of the name a new file has until it replaces the old one.
constexpr std::string_view kReplacementPrefix = "SDT";

int Fail(const std::string& message) {
  std::cerr << "stringsdat: " << message << "\n";
  return 1;
}

// "<file>: <action>: <the system's reason>", the failure noted for `result`.
int FailOn(const std::string& name, const char* action, int result) {
  const std::optional<platform::FileFailure> failure = platform::TakeFileFailure(result);
  return Fail(name + ": " + (failure ? failure->action : std::string(action)) + ": " +
              (failure ? failure->reason : std::string(platform::DosErrorText(result))));
}

// The whole file into `bytes`; false after a line on standard error.
bool ReadWholeFile(const std::string& name, std::string* bytes) {
  platform::DosFile file;
  if (int result = file.Open(name, platform::DosFile::Access::kRead)) {
    FailOn(name, "open", result);
    return false;
  }
  char block[65536];
  for (size_t got = 1; got > 0;) {
    if (int result = file.Read(block, sizeof block, &got)) {
      FailOn(name, "read", result);
      return false;
    }
    bytes->append(block, got);
  }
  return true;
}

// `bytes` as the new content of the file: an old one stays as it was when the new one cannot be
// written whole. False after a line on standard error.
bool WriteWholeFile(const std::string& name, std::string_view bytes) {
  if (int result = platform::ReplaceFileWith(name, bytes, kReplacementPrefix)) {
    FailOn(name, "write", result);
    return false;
  }
  return true;
}

int Build(const std::string& text_name, const std::string& dat_name) {
  std::string text;
  if (!ReadWholeFile(text_name, &text)) return 1;
  appdoor::PromptRecord record;
  std::string error;
  if (!appdoor::PromptRecordFromText(text, &record, &error)) return Fail(text_name + ", " + error);
  auto bytes = appdoor::PromptRecordBytes(record);
  return WriteWholeFile(dat_name, {bytes.data(), bytes.size()}) ? 0 : 1;
}

int Dump(const std::string& dat_name, const std::string& text_name) {
  std::string bytes;
  if (!ReadWholeFile(dat_name, &bytes)) return 1;
  if (bytes.size() < appdoor::kPromptRecordSize) {
    return Fail(dat_name + " holds " + std::to_string(bytes.size()) +
                " bytes; a prompt file holds " + std::to_string(appdoor::kPromptRecordSize));
  }
  std::array<char, appdoor::kPromptRecordSize> record_bytes;
  std::copy_n(bytes.begin(), record_bytes.size(), record_bytes.begin());
  constexpr size_t kSlotSize = sizeof(appdoor::PromptText);
  for (size_t i = 0; i < appdoor::kPromptSlotCount; ++i) {
    auto length = static_cast<uint8_t>(record_bytes[i * kSlotSize]);
    if (length > kSlotSize - 1) {
      std::cerr << "stringsdat: " << appdoor::kPromptSlots[i].name << " has the length " << +length
                << "; read as 150, as the door reads it\n";
    }
  }
  std::string text = appdoor::PromptRecordToText(appdoor::PromptRecordFromBytes(record_bytes));
  if (text_name.empty()) {
    std::cout << text;
    return std::cout ? 0 : 1;
  }
  return WriteWholeFile(text_name, text) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = platform::AnswerStandardOption(
          argc, argv, "stringsdat", std::string(kUsage) + kCommands)) {
    return *answered;
  }
  std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "build" && argc == 4) return Build(argv[2], argv[3]);
  if (command == "dump" && (argc == 3 || argc == 4)) return Dump(argv[2], argc == 4 ? argv[3] : "");
  std::cerr << kUsage;
  return 2;
}
