#include "platform/files/file_failure.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {

namespace {

std::optional<FileFailure>& Noted() {
  static std::optional<FileFailure> noted;
  return noted;
}

struct ShownName {
  std::string path;
  std::string shown;
};

std::vector<ShownName>& ShownNames() {
  static std::vector<ShownName> names;
  return names;
}

}  // namespace

void NoteFileFailure(std::string_view file, std::string_view action, int error, int number) {
  NoteFileFailure(FileFailure{.file = std::string(file),
                              .action = std::string(action),
                              .reason = std::strerror(error),
                              .number = number});
}

void NoteFileFailure(FileFailure failure) {
  for (const ShownName& name : ShownNames()) {
    if (name.path == failure.file) failure.file = name.shown;
  }
  Noted() = std::move(failure);
}

void ShowFailuresAs(std::string_view path, std::string_view shown) {
  StopShowingAs(path);
  ShownNames().push_back({std::string(path), std::string(shown)});
}

void StopShowingAs(std::string_view path) {
  std::erase_if(ShownNames(), [&](const ShownName& name) { return name.path == path; });
}

int NoteAsFailureOf(std::string_view action, int result) {
  if (result != 0 && Noted() && Noted()->number == result) Noted()->action = std::string(action);
  return result;
}

std::optional<FileFailure> TakeFileFailure(int number) {
  std::optional<FileFailure> taken;
  if (Noted() && Noted()->number == number) taken.swap(Noted());
  Noted().reset();
  return taken;
}

std::string FileFailureLine(const FileFailure& failure) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", failure.number & 0xFF);
  std::string line = failure.file + ": " + failure.action + ": " + failure.reason +
                     " (runtime error " + number + ")";
  if (!failure.outcome.empty()) line += ": " + failure.outcome;
  return line;
}

}  // namespace platform
