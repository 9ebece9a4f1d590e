// Every door the end-to-end tests start opens its monitor: in a directory of the test program's
// own, never in the monitor directory of the user who runs the tests, where the sysop's own doors
// may be running. A test that wants another one sets DOOR_MONITOR_DIR itself.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/scratch_directory.h"

namespace {

class MonitorDirectoryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    directory_ = std::make_unique<test_support::ScratchDirectory>();
    ::setenv("DOOR_MONITOR_DIR", directory_->File("monitor").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("DOOR_MONITOR_DIR");
    directory_.reset();
  }

 private:
  std::unique_ptr<test_support::ScratchDirectory> directory_;
};

[[maybe_unused]] ::testing::Environment* const kMonitorDirectory =
    ::testing::AddGlobalTestEnvironment(new MonitorDirectoryEnvironment);

}  // namespace
