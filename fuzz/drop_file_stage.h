// The start of a remote door session from a drop file the input supplies: a configuration of
// the given drop-file type, the input as the drop file, DoorStart on the doubles, then a greeting
// with the caller's name as a door shows it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

void StartSessionFromDropFile(const char* type_line, const char* drop_file_name,
                              const uint8_t* data, size_t size);

}  // namespace fuzz
