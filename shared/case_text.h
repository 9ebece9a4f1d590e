// Case conversion of code page 437 texts: only the letters a-z and A-Z change.
#pragma once

#include <string>
#include <string_view>

namespace shared {

inline char UpperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
inline char LowerChar(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

std::string UpperText(std::string_view text);
std::string LowerText(std::string_view text);

// Equal without regard to the case of a-z.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace shared
