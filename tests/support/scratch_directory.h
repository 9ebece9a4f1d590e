// Directories for tests: a fresh one that goes with everything in it when the test ends, and a
// directory made the current one for a while.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// A fresh directory under the system's temporary directory (or under `parent`), with a name no
// other test program running beside this one has, removed with everything in it when the object
// goes.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& parent = "");
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory();

  const std::string& Path() const { return path_; }
  // The path of `name` (which may name a file in a subdirectory) in the directory.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // A whole file written or read as bytes; both throw when the file cannot be written or read.
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names of the entries, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

// The names of the entries of `directory`, sorted.
std::vector<std::string> EntriesOf(const std::string& directory);

// Makes `directory` the current one while the object lives, then puts the one before back.
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::string& directory);
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;
  ~ScopedCurrentDirectory();

 private:
  std::string previous_;
};

}  // namespace test_support
