/*
 * Turns record positions into byte offsets on one open file and moves whole records, passing on
 * the file's I/O results.
 */
#include "platform/files/record_file.h"

#include "platform/files/dos_error.h"
#include "platform/files/file_failure.h"

namespace platform {

int RecordFile::Count(uint32_t* count) {
  uint64_t size = 0;
  int result = file_.Size(&size);
  *count = static_cast<uint32_t>(size / record_size_);
  return result;
}

int RecordFile::Read(uint32_t position, void* record) {
  // Widened before multiplying: position 50,000,000 with 100-byte records gives offset
  // 5,000,000,000, beyond 32 bits.
  if (int result = file_.Seek(uint64_t{position} * record_size_)) return result;
  char* bytes = static_cast<char*>(record);
  size_t done = 0;
  // A short read is continued: 60 of 100 bytes, then 40. On failure the caller's buffer may
  // already be partly overwritten.
  while (done < record_size_) {
    size_t got = 0;
    if (int result = file_.Read(bytes + done, record_size_ - done, &got)) return result;
    if (got == 0) {
      NoteFileFailure({.file = file_.Path(),
                       .action = "read",
                       .reason = "the file ends inside a record",
                       .number = kReadPastEnd});
      return kReadPastEnd;
    }
    done += got;
  }
  return kNoError;
}

int RecordFile::Write(uint32_t position, const void* record) {
  if (int result = file_.Seek(uint64_t{position} * record_size_)) return result;
  return file_.Write(record, record_size_);
}

}  // namespace platform
