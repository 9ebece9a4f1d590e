/*
 * Gathers small writes in a buffer that goes to the file when full, or earlier on Sync and Close.
 * A large text bypasses the buffer only while it is empty, so bytes reach the file in the order
 * they were written.
 */
#include "platform/files/text_writer.h"

#include <algorithm>

#include "platform/files/dos_error.h"

namespace platform {

int TextWriter::Create(std::string_view name) {
  used_ = 0;
  return file_.Create(name);
}

int TextWriter::Flush() {
  if (used_ == 0) return kNoError;
  if (!file_.IsOpen()) return kFileNotOpenForOutput;
  int result = file_.Write(buffer_.data(), used_);
  // Emptied even when the write failed: a later Flush does not send these bytes again and reports
  // no error for them, so the first result must be heeded.
  used_ = 0;
  return result;
}

int TextWriter::Write(std::string_view text) {
  if (!file_.IsOpen()) return kFileNotOpenForOutput;
  if (used_ == 0 && text.size() >= kBufferSize) {
    // Nothing buffered and a text as large as the buffer: written as it is, uncopied.
    return file_.Write(text.data(), text.size());
  }
  while (!text.empty()) {
    // With 65000 bytes held and 1000 to add, 536 fill the buffer and are flushed, and the other
    // 464 stay in it.
    size_t part = std::min(text.size(), kBufferSize - used_);
    std::copy_n(text.data(), part, buffer_.data() + used_);
    used_ += part;
    text.remove_prefix(part);
    if (used_ == kBufferSize) {
      if (int result = Flush()) return result;
    }
  }
  return kNoError;
}

int TextWriter::WriteLine(std::string_view text) {
  if (int result = Write(text)) return result;
  return Write("\r\n");
}

int TextWriter::Sync() {
  if (int result = Flush()) return result;
  return file_.Sync();
}

int TextWriter::Close() {
  if (!file_.IsOpen()) return kFileNotOpen;
  int result = Flush();
  file_.Close();
  return result;
}

}  // namespace platform
