/*
 * Checks how the text naming a caller's line is read, and which of several places supplies that
 * text. One table feeds ParsePortAddress alone; the tests after it set port variables and the
 * command line, then ask which setting wins, whether it names a line, and whether the console must
 * leave standard input and output to the caller. A command line set by one test outlives it, so
 * each test that sets one ends by setting an empty one.
 */
#include "door/line/port_address.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "door/session_port.h"
#include "platform/system/command_line.h"
#include "tests/door/port_variables.h"

namespace door_test {
namespace {

using door::LineSetting;
using door::PortAddress;
using Kind = door::PortAddress::Kind;

// Fields that an expected address leaves out keep PortAddress's defaults, so a case lists just
// what its text should change.
struct AddressCase {
  const char* text;
  std::optional<PortAddress> address;
};

TEST(PortAddressTest, TheFormsOfALine) {
  // An unknown suffix stays with the text before it: "/dev/odd,cooked" is a path, but
  // "fd:3,cooked" leaves "3,cooked", which is no number, and is refused. Ports run from 1 to
  // 65535. An IPv6 host needs brackets, which do not become part of the host: "tcp:[::1]:2323"
  // gives "::1", while "tcp:::1:23" gives nothing.
  const AddressCase cases[] = {
      {"/dev/ttyS0", PortAddress{.kind = Kind::kDevice, .path = "/dev/ttyS0"}},
      {"/dev/ttyUSB0", PortAddress{.kind = Kind::kDevice, .path = "/dev/ttyUSB0"}},
      // A path is the text before its suffixes, commas and all.
      {"/dev/odd,cooked", PortAddress{.kind = Kind::kDevice, .path = "/dev/odd,cooked"}},
      {"/dev/odd,cooked,utf8",
       PortAddress{.kind = Kind::kDevice, .path = "/dev/odd,cooked", .utf8 = true}},
      {"/dev/ttyS0,raw", PortAddress{.kind = Kind::kDevice, .path = "/dev/ttyS0", .raw = true}},
      {"/dev/ttyS0,telnet",
       PortAddress{.kind = Kind::kDevice, .path = "/dev/ttyS0", .telnet = true}},
      {"/dev/ttyUSB0,utf8,telnet",
       PortAddress{.kind = Kind::kDevice, .path = "/dev/ttyUSB0", .telnet = true, .utf8 = true}},
      {"fd:3", PortAddress{.kind = Kind::kDescriptor, .descriptor = 3}},
      {"fd:0", PortAddress{.kind = Kind::kDescriptor, .descriptor = 0}},
      {"fd:3,raw", PortAddress{.kind = Kind::kDescriptor, .descriptor = 3, .raw = true}},
      {"stdio", PortAddress{.kind = Kind::kStdio}},
      {"stdio,raw", PortAddress{.kind = Kind::kStdio, .raw = true}},
      {"stdio,telnet", PortAddress{.kind = Kind::kStdio, .telnet = true}},
      {"stdio,utf8", PortAddress{.kind = Kind::kStdio, .utf8 = true}},
      {"stdio,telnet,utf8", PortAddress{.kind = Kind::kStdio, .telnet = true, .utf8 = true}},
      {"fd:3,utf8", PortAddress{.kind = Kind::kDescriptor, .descriptor = 3, .utf8 = true}},
      // Suffixes in any order.
      {"fd:3,raw,utf8",
       PortAddress{.kind = Kind::kDescriptor, .descriptor = 3, .raw = true, .utf8 = true}},
      {"fd:3,utf8,raw",
       PortAddress{.kind = Kind::kDescriptor, .descriptor = 3, .raw = true, .utf8 = true}},
      // Telnet on a socket is no change, but no error either.
      {"fd:3,telnet", PortAddress{.kind = Kind::kDescriptor, .descriptor = 3, .telnet = true}},
      {"tcp:bbs.example.org:2323",
       PortAddress{.kind = Kind::kTcp, .host = "bbs.example.org", .port = 2323}},
      {"tcp:127.0.0.1:23,raw",
       PortAddress{.kind = Kind::kTcp, .host = "127.0.0.1", .port = 23, .raw = true}},
      {"tcp:[::1]:2323", PortAddress{.kind = Kind::kTcp, .host = "::1", .port = 2323}},
      {"listen:2323", PortAddress{.kind = Kind::kListen, .port = 2323}},
      {"listen:65535,raw", PortAddress{.kind = Kind::kListen, .port = 65535, .raw = true}},
      {"unix:/home/bbs/e/1/scratch/wwivexec.sock",
       PortAddress{.kind = Kind::kUnix, .path = "/home/bbs/e/1/scratch/wwivexec.sock"}},
      {"unix:e/1/Door Socket,raw",
       PortAddress{.kind = Kind::kUnix, .path = "e/1/Door Socket", .raw = true}},
      {"unix:/run/bbs.sock,raw,utf8",
       PortAddress{.kind = Kind::kUnix, .path = "/run/bbs.sock", .raw = true, .utf8 = true}},
      {"listen:2323,utf8", PortAddress{.kind = Kind::kListen, .port = 2323, .utf8 = true}},
      {"tcp:[::1]:23,utf8,raw",
       PortAddress{.kind = Kind::kTcp, .host = "::1", .port = 23, .raw = true, .utf8 = true}},
      // What names no line.
      {"", std::nullopt},
      {"COM1", std::nullopt},
      {"dev/ttyS0", std::nullopt},
      {"fd:", std::nullopt},
      {"fd:-1", std::nullopt},
      {"fd: 3", std::nullopt},
      {"fd:3x", std::nullopt},
      {"fd:3,cooked", std::nullopt},
      {",raw", std::nullopt},
      {",utf8", std::nullopt},
      {"stdio,", std::nullopt},
      {"stdio,utf8,", std::nullopt},
      {"stdio,UTF8", std::nullopt},
      {"stdio,utf-8", std::nullopt},
      {"fd:3,utf8,cooked", std::nullopt},
      {"fd:3,cooked,utf8", std::nullopt},
      {"stdio utf8", std::nullopt},
      // A suffix twice, and two that contradict each other.
      {"fd:3,utf8,utf8", std::nullopt},
      {"stdio,raw,utf8,raw", std::nullopt},
      {"stdio,raw,telnet", std::nullopt},
      {"/dev/ttyS0,telnet,raw", std::nullopt},
      {"tcp:host", std::nullopt},
      {"tcp::23", std::nullopt},
      {"tcp:host:0", std::nullopt},
      {"tcp:host:65536", std::nullopt},
      {"tcp:::1:23", std::nullopt},
      {"listen:", std::nullopt},
      {"listen:0", std::nullopt},
      {"listen:+23", std::nullopt},
      {"unix:", std::nullopt},
      {"unix:,raw", std::nullopt},
      {"UNIX:/run/x", std::nullopt},
      {"Stdio", std::nullopt},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(door::ParsePortAddress(c.text), c.address);
  }
}

// FindLineSetting counts ports from zero, so port 1 reads DOOR_COM2 and port 3 falls back to COM4
// on /dev/ttyS3. PortVariableName takes the number already counted from one.
TEST(PortVariablesTest, ThePortNumberCountsFromZeroAndTheVariableFromOne) {
  PortVariables variables;
  EXPECT_EQ(door::PortVariableName(1), "DOOR_COM1");
  variables.Set("DOOR_COM2", "fd:7");
  EXPECT_EQ(door::FindLineSetting(1, std::nullopt, ""), (LineSetting{"DOOR_COM2", "fd:7"}));
  // Unset or empty: the PC's serial port of that number.
  EXPECT_EQ(door::FindLineSetting(0, std::nullopt, ""), (LineSetting{"COM1", "/dev/ttyS0"}));
  variables.Set("DOOR_COM4", "");
  EXPECT_EQ(door::FindLineSetting(3, std::nullopt, ""), (LineSetting{"COM4", "/dev/ttyS3"}));
  // The lookup does not judge the text: "modem" has none of the address forms, yet it comes back
  // as it stands, so a misspelt variable is not hidden behind the default /dev/ttyS4.
  variables.Set("DOOR_COM5", "modem");
  EXPECT_EQ(door::FindLineSetting(4, std::nullopt, ""), (LineSetting{"DOOR_COM5", "modem"}));
}

TEST(PortVariablesTest, TheOptionComesFirstThenTheDropFilesLineThenTheVariable) {
  PortVariables variables;
  // Set for all the cases: the first three show it passed over, and the last shows it used once
  // there is no option and the drop file's line is empty.
  variables.Set("DOOR_COM1", "fd:7");
  struct Case {
    std::optional<std::string> option;
    std::string drop_file_line;
    LineSetting setting;
    // The form depends on the source: an option is written as on the command line, a variable with
    // "=", and a drop file line or default device in parentheses.
    std::string described;
  };
  const Case cases[] = {
      {"unix:/run/Door.sock", "fd:9", {"/C", "unix:/run/Door.sock"}, "/Cunix:/run/Door.sock"},
      // Given empty, the option is still the setting, and names no line.
      {"", "fd:9", {"/C", ""}, "/C"},
      {std::nullopt, "fd:-1", {"DOOR32.SYS line 2", "fd:-1"}, "DOOR32.SYS line 2 (fd:-1)"},
      {std::nullopt, "", {"DOOR_COM1", "fd:7"}, "DOOR_COM1=fd:7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.described);
    const LineSetting setting = door::FindLineSetting(0, c.option, c.drop_file_line);
    EXPECT_EQ(setting, c.setting);
    EXPECT_EQ(setting.Describe(), c.described);
  }
  EXPECT_EQ(door::FindLineSetting(1, std::nullopt, "").Describe(), "COM2 (/dev/ttyS1)");
}

// Case is ignored for the option letter alone. The text behind it is kept, so "/cStdio" gives
// "Stdio", which ParsePortAddress refuses. Neither "-C" nor "C/" counts as the option.
TEST(PortVariablesTest, TheLastCOptionInEitherCaseIsTheLineAsWritten) {
  struct Case {
    std::vector<std::string> parameters;
    // Nullopt means there is no /C at all; a bare "/C" gives an empty string, which
    // FindLineSetting keeps as the setting.
    std::optional<std::string> line;
  };
  const Case cases[] = {
      {{"/N3", "/D/srv/bbs"}, std::nullopt},
      {{"/cStdio"}, "Stdio"},
      {{"/Ctcp:Host:23", "/N2", "/cunix:/Run/x"}, "unix:/Run/x"},
      {{"/C"}, ""},
      {{"C/stdio", "-Cstdio"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters[0]);
    platform::SetCommandLine(c.parameters);
    EXPECT_EQ(door::LineOptionOfCommandLine(), c.line);
  }
  platform::SetCommandLine(std::vector<std::string>{});
}

// UnusableLineSetting takes no port number: a good DOOR_COM1 does not excuse a bad DOOR_COM2. An
// empty variable is no fault, since the default device takes its place, but an empty option is
// one.
TEST(PortVariablesTest, ASettingThatNamesNoLineIsFoundBeforeTheSessionStarts) {
  PortVariables variables;
  struct Case {
    std::vector<std::pair<std::string, std::string>> variables;
    std::optional<std::string> option;
    std::optional<std::string> unusable;
  };
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt},
      {{{"DOOR_COM1", "fd:3"}, {"DOOR_COM2", ""}}, std::nullopt, std::nullopt},
      {{{"DOOR_COM1", "fd:3"}, {"DOOR_COM2", "stdio,teletype"}},
       std::nullopt,
       "DOOR_COM2=stdio,teletype"},
      // Not a port variable: DOOR_COMX.
      {{{"DOOR_COMX", "nonsense"}}, std::nullopt, std::nullopt},
      // With /C the variables do not count.
      {{{"DOOR_COM1", "nonsense"}}, "stdio", std::nullopt},
      {{}, "stdoi", "/Cstdoi"},
      {{}, "", "/C"},
      {{}, "unix:", "/Cunix:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option.value_or("no /C"));
    for (const auto& [name, value] : c.variables) variables.Set(name, value);
    EXPECT_EQ(door::UnusableLineSetting(c.option), c.unusable);
    // A leftover would spoil later cases: DOOR_COM2 kept at "stdio,teletype" would be reported in
    // the DOOR_COMX case, which expects nothing. EXPECT_EQ does not leave the test on failure, so
    // this still runs.
    for (const auto& [name, value] : c.variables) variables.Unset(name);
  }
}

// The variable's name must end in a port number, which may have two digits as in DOOR_COM12.
// Suffixes after "stdio" make no difference to the result.
TEST(PortVariablesTest, TheConsoleKeepsOffStandardIoOnlyWhenAVariableGivesItToTheCaller) {
  PortVariables variables;
  const platform::ConsoleOptions asked{.ctrl_break_ends_program = false};
  struct Case {
    const char* name;
    const char* value;
    bool caller_on_stdio;
  };
  const Case cases[] = {
      {"DOOR_COM1", "fd:3", false},
      {"DOOR_COM1", "/dev/ttyS0", false},
      {"DOOR_COMX", "stdio", false},
      {"DOOR_COM", "stdio", false},
      {"DOOR_COM2", "stdio", true},
      {"DOOR_COM12", "stdio,raw", true},
      {"DOOR_COM1", "stdio,telnet,utf8", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    variables.Set(c.name, c.value);
    EXPECT_EQ(door::CallerOnStandardIo(std::nullopt), c.caller_on_stdio);
    // No option is passed here: the function reads the command line itself, so these cases rely on
    // no /C being left there by another test.
    platform::ConsoleOptions options = door::SessionConsoleOptions(asked);
    EXPECT_FALSE(options.ctrl_break_ends_program);
    // Minus one in both places keeps the console off descriptors 0 and 1 when they carry the
    // caller.
    EXPECT_EQ(options.input_descriptor, c.caller_on_stdio ? -1 : 0);
    EXPECT_EQ(options.output_descriptor, c.caller_on_stdio ? -1 : 1);
    variables.Unset(c.name);
  }
}

TEST(PortVariablesTest, TheCOptionDecidesForTheConsoleWhenItIsGiven) {
  PortVariables variables;
  variables.Set("DOOR_COM1", "stdio");
  const platform::ConsoleOptions asked{.ctrl_break_ends_program = false};
  struct Case {
    std::vector<std::string> parameters;
    bool caller_on_stdio;
  };
  const Case cases[] = {
      {{"/Cstdio"}, true}, {{"/cstdio,raw", "/N2"}, true},
      {{"/Cfd:3"}, false}, {{"/Cstdio", "/Ctcp:127.0.0.1:23"}, false},
      {{"/N2"}, true},  // DOOR_COM1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters[0]);
    platform::SetCommandLine(c.parameters);
    platform::ConsoleOptions options = door::SessionConsoleOptions(asked);
    EXPECT_EQ(options.input_descriptor, c.caller_on_stdio ? -1 : 0);
    EXPECT_EQ(options.output_descriptor, c.caller_on_stdio ? -1 : 1);
  }
  platform::SetCommandLine(std::vector<std::string>{});
}

}  // namespace
}  // namespace door_test
