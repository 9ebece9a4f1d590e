// DOOR32.SYS as the BBS writes it (lower-case name, as most do), read by DoorStart.
#include <cstddef>
#include <cstdint>

#include "fuzz/drop_file_stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartSessionFromDropFile("DOOR32.SYS", "door32.sys", data, size);
  return 0;
}
