// DORINFO1.DEF (node 1) as the BBS writes it, read by DoorStart.
#include <cstddef>
#include <cstdint>

#include "fuzz/drop_file_stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartSessionFromDropFile("DORINFO.DEF", "DORINFO1.DEF", data, size);
  return 0;
}
