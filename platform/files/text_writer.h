// Writing a DOS text file created anew. Output is buffered and reaches the file when the buffer
// fills or the file is closed. (Appending, which several programs do at once, is AppendShared.)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"

namespace platform {

class TextWriter {
 public:
  TextWriter() = default;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  // An unclosed writer drops what it buffered: closing is where a write error can be reported.
  ~TextWriter() = default;

  // Creates the file, or empties an existing one. Returns the I/O result.
  [[nodiscard]] int Create(std::string_view name);

  // Buffered writes; the result is the I/O result of any flush they caused.
  [[nodiscard]] int Write(std::string_view text);
  [[nodiscard]] int WriteLine(std::string_view text);  // the text and CR LF

  // Writes out the buffer and forces the file to the disk, for a file that is to replace another
  // by a rename. Returns the I/O result.
  [[nodiscard]] int Sync();
  // Writes out the buffer and closes the file. Returns the I/O result.
  [[nodiscard]] int Close();
  bool IsOpen() const { return file_.IsOpen(); }

 private:
  static constexpr size_t kBufferSize = 65536;

  [[nodiscard]] int Flush();

  DosFile file_;
  std::vector<char> buffer_ = std::vector<char>(kBufferSize);
  size_t used_ = 0;  // bytes of buffer_ not yet written out
};

}  // namespace platform
