// DOOR.SYS as the BBS writes it, read by DoorStart.
#include <cstddef>
#include <cstdint>

#include "fuzz/drop_file_stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartSessionFromDropFile("DOOR.SYS", "DOOR.SYS", data, size);
  return 0;
}
