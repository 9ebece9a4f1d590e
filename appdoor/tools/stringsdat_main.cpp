// stringsdat: builds the door's prompt file STRINGS.DAT from its readable form, and writes an
// existing prompt file back in that form.
//
//   stringsdat build strings.txt STRINGS.DAT
//   stringsdat dump STRINGS.DAT [strings.txt]      (standard output without a second name)

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "appdoor/prompt_record.h"
#include "appdoor/tools/prompt_text.h"
#include "platform/standard_options.h"

namespace {

constexpr char kUsage[] =
    "usage: stringsdat build <text file> <prompt file>\n"
    "       stringsdat dump <prompt file> [<text file>]\n";
constexpr char kCommands[] =
    "  build            the prompt file from its text form, one \"Name=text\" line per slot\n"
    "  dump             the prompt file in its text form, on standard output without a text file\n";

bool ReadWholeFile(const std::string& name, std::string* bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteWholeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing writes out what is still buffered, so a failure at that point shows in the state
  // tested below.
  out.close();
  return static_cast<bool>(out);
}

// Returns 1 so that a command can report its failure and leave in a single return statement.
int Fail(const std::string& message) {
  std::cerr << "stringsdat: " << message << "\n";
  return 1;
}

// The text is read and checked completely before the prompt file is opened for writing, so a
// faulty text leaves an existing prompt file as it was.
int Build(const std::string& text_name, const std::string& dat_name) {
  std::string text;
  if (!ReadWholeFile(text_name, &text)) return Fail("cannot read " + text_name);
  appdoor::PromptRecord record;
  std::string error;
  if (!appdoor::PromptRecordFromText(text, &record, &error)) return Fail(text_name + ", " + error);
  auto bytes = appdoor::PromptRecordBytes(record);
  // The size is passed along because the record can hold zero bytes, at which a plain C string
  // would end.
  if (!WriteWholeFile(dat_name, {bytes.data(), bytes.size()})) {
    return Fail("cannot write " + dat_name);
  }
  return 0;
}

int Dump(const std::string& dat_name, const std::string& text_name) {
  std::string bytes;
  if (!ReadWholeFile(dat_name, &bytes)) return Fail("cannot read " + dat_name);
  // A longer file is accepted: only its first 6040 bytes are used, as in the door.
  if (bytes.size() < appdoor::kPromptRecordSize) {
    return Fail(dat_name + " holds " + std::to_string(bytes.size()) +
                " bytes; a prompt file holds " + std::to_string(appdoor::kPromptRecordSize));
  }
  std::array<char, appdoor::kPromptRecordSize> record_bytes;
  std::copy_n(bytes.begin(), record_bytes.size(), record_bytes.begin());
  constexpr size_t kSlotSize = sizeof(appdoor::PromptText);
  // Looks at the raw bytes, since PromptRecordFromBytes below already cuts the lengths down to
  // 150. With 151 bytes to a slot, slot 2 has its length byte at offset 302.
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
  return WriteWholeFile(text_name, text) ? 0 : Fail("cannot write " + text_name);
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
