// tarselapp's start-up errors where the people who look for them are, for a caller on a
// pseudo-terminal as the BBSes run doors: one line on standard error when the board logs it (and
// not on the caller's terminal), and the message itself to the caller, once. A line setting the
// door cannot use comes before anything is drawn: the caller's terminal gets no screen.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/bbs_node.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/test_prompt_file.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(StartReportTest, AStartUpErrorReachesTheBoardsLogAndTheCallerOnce) {
  struct Case {
    std::string what;
    std::vector<std::string> parameters;
    std::vector<std::pair<std::string, std::string>> environment;
    bool config_there;
    bool error_to_log;     // standard error a log pipe, else the caller's terminal
    std::string message;   // what the caller sees, once; empty: nothing at all
    std::string at_fault;  // what the log line names before the message
    fs::perms door_mode = fs::perms(0755);
  };
  const std::string kNoDropFile = "HEY! DOOR.SYS Can't be opened for input!";
  const std::string kNoConfig = "HEY! Can't Load \"app.cfg\", which is the Config File!";
  const Case cases[] = {
      {"a drop file that is not there, standard error logged",
       {"/Cstdio", "/F{bbs}/node1/DOOR.SYS"},
       {},
       true,
       true,
       kNoDropFile,
       "{bbs}/node1/DOOR.SYS"},
      {"a drop file that is not there, standard error the caller's",
       {"/Cstdio", "/D{bbs}/drop/node1"},
       {},
       true,
       false,
       kNoDropFile,
       ""},
      {"no configuration file, standard error the caller's",
       {"/Cstdio"},
       {},
       false,
       false,
       kNoConfig,
       ""},
      {"no configuration file, a DOOR_COM variable for standard I/O",
       {},
       {{"DOOR_COM1", "stdio"}},
       false,
       true,
       kNoConfig,
       "{door}: no app.cfg here: run the door in its door directory"},
      {"a /C option that names no line",
       {"/Cstdoi", "/D{bbs}"},
       {},
       true,
       true,
       "",
       "/Cstdoi: names no caller's line; the forms are a device path"},
      {"a DOOR_COM variable that names no line",
       {"/D{bbs}"},
       {{"DOOR_COM1", "stdio,cooked"}},
       true,
       true,
       "",
       "DOOR_COM1=stdio,cooked: names no caller's line"},
      // Anybody could plant a link there under the name of a file the door appends to.
      {"a door directory every user may write to",
       {"/Cstdio", "/D{bbs}/drop/node1"},
       {},
       true,
       true,
       "Every user may write to the door directory: run the door in a directory only its owner "
       "may write to (chmod o-w).",
       "{door}: Every user may write to the door directory",
       fs::perms(01777)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ScratchDirectory root;
    const std::string door = root.Path() + "/door", bbs = root.Path() + "/bbs";
    fs::create_directories(door);
    fs::create_directories(bbs + "/drop/node1");
    if (c.config_there) {
      std::ofstream(door + "/app.cfg") << "Test board\r\nSam Sysop\r\nDOOR.SYS\r\n38400\r\n";
    }
    std::ofstream(door + "/STRINGS.DAT", std::ios::binary) << TestPromptFile();
    fs::permissions(door, c.door_mode);
    auto paths = [&](std::string text) {
      for (const auto& [name, path] : {std::pair{"{bbs}", bbs}, std::pair{"{door}", door}}) {
        const std::string code = name;
        for (size_t at; (at = text.find(code)) != std::string::npos;) {
          text.replace(at, code.size(), path);
        }
      }
      return text;
    };
    std::vector<std::string> argv = {e2e::SuiteProgram("tarselapp")};
    for (const std::string& parameter : c.parameters) argv.push_back(paths(parameter));

    e2e::BbsNode node;
    ASSERT_TRUE(node.Start(e2e::BbsNode::Launch{.argv = argv,
                                                .working_directory = door,
                                                .environment = c.environment,
                                                .error_to_log = c.error_to_log}))
        << node.Error();
    EXPECT_EQ(node.WaitForExit(), 1);

    if (c.message.empty()) {
      // Nothing was drawn on the caller's terminal.
      EXPECT_EQ(node.Received(), "");
    } else {
      EXPECT_EQ(Count(node.Received(), c.message), 1u) << node.Received();
    }
    const std::string line = "tarselapp: " + paths(c.at_fault);
    if (c.error_to_log) {
      EXPECT_EQ(node.Log().rfind(line, 0), 0u) << node.Log();
      EXPECT_EQ(Count(node.Log(), "\n"), 1u) << node.Log();
      // The caller sees the message, but not where the door looked.
      if (!c.message.empty()) {
        EXPECT_EQ(node.Received().find(root.Path()), std::string::npos) << node.Received();
      }
    } else {
      EXPECT_EQ(node.Received().find("tarselapp:"), std::string::npos) << node.Received();
    }
  }
}

}  // namespace
