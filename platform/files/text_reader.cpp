/*
 * Hands out text from one buffer: the bytes from position_ up to filled_ are loaded but not yet
 * taken, and Fill loads more only when none are left. The reading methods share that range, so
 * lines, characters and blocks can be mixed without losing or repeating a byte. Open empties it,
 * so nothing of an earlier file is served from the next.
 */
#include "platform/files/text_reader.h"

#include <algorithm>

#include "platform/files/dos_error.h"
#include "platform/files/program_exit.h"

namespace platform {

int TextReader::Open(std::string_view name) {
  position_ = filled_ = 0;
  return file_.Open(name, DosFile::Access::kRead);
}

bool TextReader::Fill() {
  if (position_ < filled_) return true;
  if (!file_.IsOpen()) RunError(kFileNotOpenForInput);
  size_t got = 0;
  CheckIo(file_.Read(buffer_.data(), buffer_.size(), &got));
  position_ = 0;
  filled_ = got;
  return got > 0;
}

size_t TextReader::ReadBlock(char* buffer, size_t size) {
  if (size == 0) return 0;
  if (position_ >= filled_ && size >= buffer_.size()) {
    // Nothing buffered and a block as large as the buffer wanted: read it in place, uncopied.
    if (!file_.IsOpen()) RunError(kFileNotOpenForInput);
    size_t got = 0;
    CheckIo(file_.Read(buffer, size, &got));
    return got;
  }
  if (!Fill()) return 0;
  size_t count = std::min(size, filled_ - position_);
  std::copy_n(buffer_.data() + position_, count, buffer);
  position_ += count;
  return count;
}

std::string_view TextReader::ReadBuffered(size_t size) {
  if (size == 0 || !Fill()) return {};
  const std::string_view text(buffer_.data() + position_, std::min(size, filled_ - position_));
  position_ += text.size();
  return text;
}

std::string TextReader::ReadLine() {
  std::string line;
  while (!AtEnd()) {
    char c = buffer_[position_++];
    if (c == '\n') break;
    if (c == '\r') {
      // Fill is asked again because a CR can be the last byte buffered and its LF the first of the
      // next load; left there, that LF would read as an extra empty line.
      if (Fill() && buffer_[position_] == '\n') ++position_;
      break;
    }
    if (line.size() < 255) line.push_back(c);
  }
  return line;
}

}  // namespace platform
