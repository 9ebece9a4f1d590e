/*
 * Checks the telnet layer between the connection and the door. Receive appends the caller's text
 * to one string and the replies owed to the other end to a second. The tests cover what is
 * stripped from the text, then the option negotiation that Opening begins, then a relayed
 * connection, where commands are still removed but nothing is sent. The steps of a negotiation
 * share one TelnetProtocol, since an answer depends on what was agreed before.
 */
#include "door/line/telnet_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace door_test {
namespace {

using door::TelnetProtocol;
using namespace std::string_literals;

struct ReceiveCase {
  const char* what;
  std::string arriving;
  std::string data;
};

// Every case is fed whole and byte by byte: a command or an Enter cut between two reads must come
// out the same.
TEST(TelnetProtocolTest, CommandsAreTakenOutOfWhatArrives) {
  // A literal is cut where the next letter would be read as one more hex digit, as in "\xFF"
  // before "b". Those with a NUL inside need the s suffix, or the string would end there.
  const ReceiveCase cases[] = {
      {"plain text", "Hello", "Hello"},
      {"IAC IAC is the byte FFh",
       "a\xFF\xFF"
       "b",
       "a\xFF"
       "b"},
      {"CR NUL is CR", "x\r\0y"s, "x\ry"},
      {"CR LF is CR", "x\r\ny", "x\ry"},
      {"two Enters", "\r\n\r\n", "\r\r"},
      {"CR CR LF", "\r\r\n", "\r\r"},
      {"a lone LF stays", "a\nb", "a\nb"},
      {"a NUL not after CR stays", "a\0b"s, "a\0b"s},
      {"LF after CR LF stays", "\r\n\n", "\r\n"},
      {"negotiation",
       "a\xFF\xFB\x18"
       "b\xFF\xFD\x01"
       "c\xFF\xFC\x03\xFF\xFE\x05",
       "abc"},
      {"an option number FFh", "\xFF\xFD\xFFz", "z"},
      {"subnegotiation", "\xFF\xFA\x18\0ANSI\xFF\xF0z"s, "z"},
      {"FFh inside a subnegotiation", "\xFF\xFA\x1F\0\xFF\xFF\0\x19\xFF\xF0z"s, "z"},
      {"a subnegotiation without its end", "\xFF\xFA\x18junk\xFF\xFB\x01z", "z"},
      {"other commands",
       "\xFF\xF1"
       "a\xFF\xF6"
       "b\xFF\xF9"
       "c\xFF\xF3",
       "abc"},
      {"Enter split by a command", "\r\xFF\xF1\0x"s, "\rx"},
      {"IAC IAC after CR", "\r\xFF\xFF\n", "\r\xFF\n"},
  };
  for (const ReceiveCase& c : cases) {
    SCOPED_TRACE(c.what);
    TelnetProtocol whole(TelnetProtocol::Role::kServer);
    std::string data, answers;
    whole.Receive(c.arriving, data, answers);
    EXPECT_EQ(data, c.data);

    // State must live on between calls: when CR LF is cut in two, the LF arrives alone and is
    // dropped only because the CR before it is remembered.
    TelnetProtocol bytewise(TelnetProtocol::Role::kServer);
    std::string data_bytewise, answers_bytewise;
    for (char byte : c.arriving)
      bytewise.Receive(std::string(1, byte), data_bytewise, answers_bytewise);
    EXPECT_EQ(data_bytewise, c.data);
    EXPECT_EQ(answers_bytewise, answers);
  }
}

struct Exchange {
  const char* what;
  std::string client_sends;
  std::string door_answers;
};

// IAC WILL echo, IAC WILL suppress-go-ahead, IAC DO suppress-go-ahead.
const std::string kOpening = "\xFF\xFB\x01\xFF\xFB\x03\xFF\xFD\x03";

TEST(TelnetProtocolTest, TheServerAsksForCharacterModeAndRefusesEverythingElseOnce) {
  TelnetProtocol telnet(TelnetProtocol::Role::kServer);
  EXPECT_EQ(telnet.Opening(), kOpening);
  // The order matters: an answer goes out when an option changes or a new request is refused, not
  // on a repeat, which keeps two ends from answering each other forever. DONT echo gets WONT echo
  // once, then nothing.
  const Exchange steps[] = {
      {"the client agrees to all three", "\xFF\xFD\x01\xFF\xFD\x03\xFF\xFB\x03", ""},
      {"agreeing again changes nothing", "\xFF\xFD\x01\xFF\xFB\x03", ""},
      {"DO terminal type is refused", "\xFF\xFD\x18", "\xFF\xFC\x18"},
      {"and not a second time", "\xFF\xFD\x18", ""},
      {"WILL window size is refused", "\xFF\xFB\x1F", "\xFF\xFE\x1F"},
      {"and not a second time", "\xFF\xFB\x1F", ""},
      {"WONT and DONT of options that are off", "\xFF\xFC\x18\xFF\xFE\x22", ""},
      {"DONT echo turns echo off", "\xFF\xFE\x01", "\xFF\xFC\x01"},
      {"DONT echo again is no change", "\xFF\xFE\x01", ""},
      {"DO echo turns it on again", "\xFF\xFD\x01", "\xFF\xFB\x01"},
      {"WONT suppress-go-ahead", "\xFF\xFC\x03", "\xFF\xFE\x03"},
      {"WILL suppress-go-ahead again", "\xFF\xFB\x03", "\xFF\xFD\x03"},
  };
  for (const Exchange& step : steps) {
    SCOPED_TRACE(step.what);
    std::string data, answers;
    telnet.Receive(step.client_sends, data, answers);
    EXPECT_EQ(answers, step.door_answers);
    EXPECT_EQ(data, "");
  }
}

TEST(TelnetProtocolTest, ARefusalOfTheDoorsRequestIsNotAnswered) {
  TelnetProtocol telnet(TelnetProtocol::Role::kServer);
  // Needed first: the DONT and WONT commands below reply to these three requests, and a reply is
  // owed no answer.
  telnet.Opening();
  std::string data, answers;
  telnet.Receive("\xFF\xFE\x01\xFF\xFC\x03\xFF\xFE\x03", data, answers);
  EXPECT_EQ(answers, "");
  // Asked for later after all, the door agrees.
  telnet.Receive("\xFF\xFD\x01", data, answers);
  EXPECT_EQ(answers, "\xFF\xFB\x01");
}

// With kServer, the DO terminal type and WILL window size sent here would each draw a refusal.
TEST(TelnetProtocolTest, AConnectionTheBbsNegotiatedGetsNoAnswers) {
  TelnetProtocol telnet(TelnetProtocol::Role::kRelayed);
  EXPECT_EQ(telnet.Opening(), "");
  std::string data, answers;
  telnet.Receive(
      "\xFF\xFD\x18"
      "a\xFF\xFB\x1F\xFF\xFE\x01\xFF\xFD\x01"
      "b\r\n",
      data, answers);
  EXPECT_EQ(data, "ab\r");
  EXPECT_EQ(answers, "");
}

}  // namespace
}  // namespace door_test
