/*
 * Turns one set of answers into a fixed block of text and appends it to the applications file in a
 * single call. A table pairs each label with a member of Application, so the table and not the
 * form decides the order in the file. An empty answer still gives its labelled line, which keeps
 * the line count the same for each record.
 */
#include "appdoor/applications_file.h"

#include <string_view>

#include "appdoor/door_identity.h"
#include "platform/files/shared_append.h"

namespace appdoor {

namespace {

// One line of the record: a label ending with its blank, directly followed by an answer.
struct RecordLine {
  std::string_view label;
  // A pointer to member holds no object, so the table can be constexpr and serve whichever
  // Application is passed in.
  const std::string Application::*answer;
};

// Lines 4-20; the e-mail address comes after the state, not in the order of the questions.
constexpr RecordLine kAnswerLines[] = {
    {" real name: ", &Application::RealName},
    {" handle: ", &Application::Handle},
    {" address: ", &Application::Address},
    {" birthdate: ", &Application::Birthdate},
    {" country: ", &Application::Country},
    {" city: ", &Application::City},
    {" state: ", &Application::State},
    {" email address: ", &Application::Email},
    {" bbs name: ", &Application::BbsName},
    {" bbs number: ", &Application::BbsNumber},
    {" software: ", &Application::Software},
    {" NUP: ", &Application::Nup},
    {" hours: ", &Application::Hours},
    {" mailer #: ", &Application::MailerNumber},
    {" mailer type: ", &Application::MailerType},
    {" baud: ", &Application::Baud},
    {" modem flags: ", &Application::ModemFlags},
};

void AddLine(std::string& text, std::string_view line) {
  text.append(line);
  text.append("\r\n");
}

}  // namespace

// The count is 3 heading lines, 17 from the table, the nets heading, 3 nets, the hub line, an
// empty line and the closing rule: 27.
std::string ApplicationRecordText(const Application& answers) {
  std::string text;
  AddLine(text, std::string(kProgramTitle) + " by " + std::string(kCreditName));
  AddLine(text, std::string(27, '~'));
  AddLine(text, "");
  for (const RecordLine& line : kAnswerLines) {
    AddLine(text, std::string(line.label) + answers.*line.answer);
  }
  AddLine(text, " - nets carried");
  for (const std::string& net : answers.Nets) AddLine(text, " " + net);
  AddLine(text, " consider being a hub? " + answers.Hub);
  AddLine(text, "");
  AddLine(text, std::string(26, '~'));
  return text;
}

int FileApplication(const Application& answers) {
  // The header is empty, so a new file starts directly with its first record.
  return platform::AppendShared(kApplicationsFileName, "", ApplicationRecordText(answers));
}

}  // namespace appdoor
