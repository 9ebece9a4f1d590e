// Running a built program to its end on pipes: parameters, environment, working directory and the
// bytes of its standard input go in; standard output, standard error and the exit code come out.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct ProgramRequest {
  std::string program;                 // the path of the program
  std::vector<std::string> arguments;  // parameters 1..n
  std::string working_directory;       // empty: the test's own
  // Variables set (or replaced) for the program; the rest of the environment is inherited.
  std::vector<std::pair<std::string, std::string>> environment;
  std::string input;  // standard input, closed after these bytes
  // Standard error goes into the same pipe as standard output, to see the order of the two.
  bool merge_error_into_output = false;
  // The program is killed when it runs longer.
  std::chrono::milliseconds timeout{10000};
};

struct ProgramResult {
  std::string output;  // standard output (with standard error when merged)
  std::string error;   // standard error
  int exit_code = -1;  // 128 + the signal number when a signal ended it
  bool timed_out = false;
  std::string failure;  // why the program could not be run; empty when it ran
};

ProgramResult RunToEnd(const ProgramRequest& request);

// The path of a program of the suite's build ("tarselapp", "plovaedit", "kromat", "stringsdat",
// "example_door").
std::string SuiteProgram(const std::string& name);

// Why `path` cannot be run ("no program at ...: is it built?"), or empty when it can.
std::string MissingProgram(const std::string& path);

// The path of `name` in a directory of PATH, as a shell finds it; empty when it is in none.
std::string ProgramOnPath(const std::string& name);

}  // namespace e2e
