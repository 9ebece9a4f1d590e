/*
 * Creates uniquely named directories, reads and writes whole files in them as bytes, and switches
 * the current directory for a scope. Constructors and file access report failure by exception,
 * while the destructors ignore errors because they may run while another exception is under way.
 */
#include "tests/support/scratch_directory.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory(const std::string& parent) {
  const fs::path under = parent.empty() ? fs::temp_directory_path() : fs::path(parent);
  std::string pattern = (under / "suite-test-XXXXXX").string();
  // mkdtemp replaces the six X in place with a unique suffix and creates the directory, so pattern
  // must be writable and holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  }
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScratchDirectory::Write(const std::string& name, const std::string& bytes) const {
  // Replaces an existing file; a subdirectory in the name must already exist.
  std::ofstream file(File(name), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Catches a failed open too, since the stream is then already in a failed state.
  if (!file) throw std::runtime_error("cannot write " + File(name));
}

std::string ScratchDirectory::Read(const std::string& name) const {
  std::ifstream file(File(name), std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + File(name));
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool ScratchDirectory::Exists(const std::string& name) const {
  return fs::exists(File(name));
}

std::vector<std::string> ScratchDirectory::Entries() const {
  return EntriesOf(path_);
}

std::vector<std::string> EntriesOf(const std::string& directory) {
  std::vector<std::string> names;
  // Lists files and subdirectories alike, without descending into them.
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator's order is unspecified; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// The current directory belongs to the whole process, so nested objects must end in reverse order.
ScopedCurrentDirectory::ScopedCurrentDirectory(const std::string& directory)
    : previous_(fs::current_path().string()) {
  fs::current_path(directory);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

}  // namespace test_support
