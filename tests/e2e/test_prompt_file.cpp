#include "tests/e2e/test_prompt_file.h"

#include <iterator>

// The 40 prompt texts in the order of the prompt file.
const char* const kTestPrompts[40] = {
    "[key]",
    "|09Choice|08:",
    "Apply?",
    "Yes",
    "No! ",
    "Name:",
    "Handle:",
    "Email?",
    "Email:",
    "Address:",
    "Born:",
    "Country:",
    "City:",
    "St:",
    "BBS:",
    "Phone:",
    "Soft:",
    "NUP:",
    "Hours:",
    "Mailer#:",
    "Mailer:",
    "Baud:",
    "Flags:",
    "Nets",
    "Net:",
    "Hub:",
    "Done.",
    "Sysop only",
    "Nothing filed.",
    "|09More (n stops)",
    "Wrong!",
    " viewed",
    " wrong password",
    " applied",
    " declined",
    "help one",
    "help two",
    "help three",
    "Kx7#q",
    "Test Board",
};

// One ShortString[150] after another, the bytes behind each text left as '.'.
std::string TestPromptFile(std::string_view view_password) {
  std::string bytes;
  for (size_t slot = 0; slot < std::size(kTestPrompts); ++slot) {
    std::string t(slot == 38 ? view_password : kTestPrompts[slot]);
    bytes += static_cast<char>(t.size());
    bytes += t + std::string(150 - t.size(), '.');
  }
  return bytes;
}
