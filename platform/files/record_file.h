// A file of fixed-size records addressed by a 0-based position (offset = position x size).
// Every read and write positions itself first; nothing is cached between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/files/dos_file.h"

namespace platform {

class RecordFile {
 public:
  explicit RecordFile(size_t record_size) : record_size_(record_size) {}

  // Opens an existing file for reading and writing, or creates (empties) one. I/O results.
  [[nodiscard]] int Open(std::string_view name) {
    return file_.Open(name, DosFile::Access::kReadWrite);
  }
  [[nodiscard]] int Create(std::string_view name) { return file_.Create(name); }
  void Close() { file_.Close(); }
  bool IsOpen() const { return file_.IsOpen(); }

  // Whole records in the file; a trailing part-record is not counted.
  [[nodiscard]] int Count(uint32_t* count);

  // One whole record at `position`; a record that is not there in full is error 100.
  [[nodiscard]] int Read(uint32_t position, void* record);
  [[nodiscard]] int Write(uint32_t position, const void* record);
  // Cuts the file behind `count` records.
  [[nodiscard]] int Truncate(uint32_t count) {
    return file_.Truncate(uint64_t{count} * record_size_);
  }

  DosFile& File() { return file_; }

 private:
  size_t record_size_;
  DosFile file_;
};

}  // namespace platform
