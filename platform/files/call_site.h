// Where in the source a call was made, for the run-time error report. Used as a default argument,
// CallSite::Current() names the caller's file and line, as std::source_location::current() does;
// it rests on the compiler builtins directly because clang 14 cannot build libstdc++'s
// <source_location>.
#pragma once

namespace platform {

struct CallSite {
  const char* file = "";
  unsigned line = 0;

  static constexpr CallSite Current(const char* file = __builtin_FILE(),
                                    unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

}  // namespace platform
