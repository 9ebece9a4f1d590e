/*
 * Collects text in a fixed buffer in front of a file and passes it on when the buffer is full, on
 * Flush and on Close. Create and Append both start with an empty buffer, and text still in it
 * reaches the file only through one of those flushes.
 */
#include "platform/text_writer.h"

#include <algorithm>

#include "platform/dos_error.h"
#include "platform/text_reader.h"

namespace platform {

namespace {

constexpr uint64_t kCtrlZWindow = 128;

}  // namespace

int TextWriter::Create(std::string_view name) {
  used_ = 0;
  return file_.Create(name);
}

int TextWriter::Append(std::string_view name) {
  used_ = 0;
  if (int result = file_.Open(name, DosFile::Access::kReadWrite)) return result;
  uint64_t size = 0;
  int result = file_.LockWait();
  if (result == kNoError) result = file_.Size(&size);
  // A Ctrl-Z near the end marks the old end of the text: cut it off and continue there.
  uint64_t start = size > kCtrlZWindow ? size - kCtrlZWindow : 0;
  // A file of 1000 bytes is read from 872, one of 50 bytes from 0, so size - start never exceeds
  // this array.
  char tail[kCtrlZWindow];
  size_t got = 0;
  if (result == kNoError) result = file_.Seek(start);
  if (result == kNoError) result = file_.Read(tail, static_cast<size_t>(size - start), &got);
  if (result == kNoError) {
    // The first Ctrl-Z in the window counts: at index 100 with start 872, the file is cut to 972
    // bytes, losing the mark and everything behind it.
    const char* ctrl_z = std::find(tail, tail + got, kCtrlZ);
    if (ctrl_z != tail + got) {
      uint64_t end = start + static_cast<uint64_t>(ctrl_z - tail);
      result = file_.Truncate(end);
    }
  }
  if (result == kNoError) result = file_.SeekToEnd();
  if (result != kNoError) file_.Close();
  return result;
}

int TextWriter::Flush() {
  if (used_ == 0) return kNoError;
  if (!file_.IsOpen()) return kFileNotOpenForOutput;
  int result = file_.Write(buffer_.data(), used_);
  // Emptied even when the write failed, so a later Flush or Close does not send the same bytes
  // again.
  used_ = 0;
  return result;
}

int TextWriter::Write(std::string_view text) {
  if (!file_.IsOpen()) return kFileNotOpenForOutput;
  // With bytes still buffered, a direct write would put this text ahead of them.
  if (used_ == 0 && text.size() >= kBufferSize) {
    // Nothing buffered and a text as large as the buffer: written as it is, uncopied.
    return file_.Write(text.data(), text.size());
  }
  while (!text.empty()) {
    size_t part = std::min(text.size(), kBufferSize - used_);
    std::copy_n(text.data(), part, buffer_.data() + used_);
    used_ += part;
    text.remove_prefix(part);
    // Flushing as soon as the buffer is full leaves room for at least one byte in the next round,
    // so the loop always advances.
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

int TextWriter::Close() {
  if (!file_.IsOpen()) return kFileNotOpen;
  // The file is closed even when this flush fails, and the flush's error is what the caller gets.
  int result = Flush();
  file_.Close();
  return result;
}

}  // namespace platform
