// Reading a DOS text file: by lines (CR LF, LF or CR ends a line, a line is cut at 255
// characters) or by characters (a read past the end yields Ctrl-Z). The text ends at its physical
// end or at its first Ctrl-Z.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_file.h"

namespace platform {

inline constexpr char kCtrlZ = 0x1A;

class TextReader {
 public:
  // The I/O result of opening the file for reading.
  [[nodiscard]] int Open(std::string_view name);
  void Close() { file_.Close(); }
  // True while `name` stands for the open file (DosFile::IsFileAt).
  bool IsFileAt(std::string_view name) const { return file_.IsFileAt(name); }

  // True at the physical end or when the next character is Ctrl-Z.
  bool AtEnd() { return (position_ >= filled_ && !Fill()) || buffer_[position_] == kCtrlZ; }

  // The next line without its line end, at most 255 characters; the rest of a longer line is
  // skipped. At the end of the text the line is empty. A read error ends the program.
  std::string ReadLine();

  // The next character; at the physical end it is Ctrl-Z (and stays so). A Ctrl-Z inside the
  // text is returned like any character: only AtEnd treats it as the end.
  char ReadChar() { return (position_ < filled_ || Fill()) ? buffer_[position_++] : kCtrlZ; }

  // The next characters as they are, Ctrl-Z included: at most `size`, and 0 only at the physical
  // end. For callers that take the text a block at a time.
  size_t ReadBlock(char* buffer, size_t size);
  // ReadBlock without the copy: the characters straight from the reader's buffer, valid until the
  // next read. Empty only at the physical end.
  std::string_view ReadBuffered(size_t size);

 private:
  // Makes a character available; false at the physical end. The character calls above are
  // inline so that a file read one character at a time pays no call per character.
  bool Fill();

  DosFile file_;
  std::vector<char> buffer_ = std::vector<char>(65536);
  size_t position_ = 0;
  size_t filled_ = 0;
};

}  // namespace platform
