// The prompt file the door's end-to-end tests run with: short texts that are easy to find on a
// screen or in a file, each slot padded with '.' behind its text.
#pragma once

#include <string>
#include <string_view>

// The 40 texts in the order of the prompt file; kTestPrompts[38] is the view password.
extern const char* const kTestPrompts[40];

// The STRINGS.DAT bytes for kTestPrompts, or for them with another view password.
std::string TestPromptFile(std::string_view view_password = kTestPrompts[38]);
