// Enter as a telnet client sends it, on a line without telnet: a NUL that directly follows a CR
// is dropped, also when a read ends between the two. Telnet clients send Enter as CR NUL, and
// BBSes that relay the caller's bytes pass it on; a NUL there is never the caller's data.
#pragma once

#include <string>
#include <string_view>

namespace door {

class CrNulFilter {
 public:
  // Appends `bytes` to `data` without the NULs that directly follow a CR.
  void Receive(std::string_view bytes, std::string& data);

 private:
  bool after_cr_ = false;  // the last byte received was a CR
};

}  // namespace door
