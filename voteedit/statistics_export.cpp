#include "voteedit/statistics_export.h"

#include <array>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/file_replace.h"
#include "platform/files/program_exit.h"
#include "platform/files/text_writer.h"
#include "shared/number_text.h"
#include "voteedit/local_pipe_writer.h"

namespace voteedit {

namespace {

using platform::CheckIo;

// The voter line's names for every topic a vote record can name and every choice slot: each name
// followed by one blank, in vote file order.
class VoterLists {
 public:
  explicit VoterLists(VotingFiles& files) : names_(256 * kMaxChoices) {
    ForEachVote(files, [this](const VoteRecord& vote) {
      if (vote.Choice < 1 || vote.Choice > kMaxChoices) return;
      std::string& names = names_[Index(vote.Topic, vote.Choice)];
      names.append(vote.Voter.View());
      names.push_back(' ');
    });
  }

  // Empty for topics beyond what a vote record can name.
  std::string_view Names(int32_t topic, int choice) const {
    if (topic > 255) return {};
    return names_[Index(topic, choice)];
  }

 private:
  static size_t Index(int32_t topic, int choice) {
    return size_t(topic) * kMaxChoices + choice - 1;
  }

  std::vector<std::string> names_;
};

std::string VotesLine(const TopicRecord& topic, int choice) {
  if (topic.TotalVotes == 0) return "votes(0/0%)";
  int16_t votes = topic.VoteCounts[size_t(choice - 1)];
  int32_t percentage = int32_t{votes} * 100 / topic.TotalVotes;
  return "votes(" + shared::IntToText(votes) + "/" + shared::LongToText(percentage) + "%)";
}

void WriteTopicLines(platform::TextWriter& report, const TopicRecord& topic, int32_t number,
                     const VoterLists& voters) {
  std::string text;
  text = "Topic " + shared::LongToText(number + 1) + " - ";
  text += topic.Topic.View();
  CheckIo(report.WriteLine(text));
  text = "Topic added by ";
  text += topic.AddedBy.View();
  text += '.';
  CheckIo(report.WriteLine(text));
  CheckIo(report.WriteLine(""));
  for (int k = 1; k <= ChoiceCount(topic); ++k) {
    text = shared::LongToText(k) + ". ";
    text += topic.Choices[size_t(k - 1)].View();
    CheckIo(report.WriteLine(text));
    CheckIo(report.WriteLine(VotesLine(topic, k)));
    CheckIo(report.Write("Users who voted on this choice: "));
    CheckIo(report.WriteLine(voters.Names(number, k)));
  }
  CheckIo(report.WriteLine(""));
}

// The report's lines, from one pass over the vote file.
void WriteReport(platform::TextWriter& report, VotingFiles& files) {
  CheckIo(report.WriteLine("Morthale Voting Booth v1.22 Statistics"));
  CheckIo(report.WriteLine(""));
  VoterLists voters(files);
  int32_t count = TopicCount(files);
  for (int32_t t = 0; t < count; ++t) {
    ReadTopic(files, t);
    WriteTopicLines(report, files.CurrentTopic, t, voters);
  }
}

}  // namespace

// The report is written beside the one it replaces and renamed into place when it is complete:
// a full disk or a write error leaves the previous report as it was. A report that goes to a
// device or a pipe (a printer, say) is written to it as it comes.
void WriteStatistics(VotingFiles& files) {
  std::string target;
  CheckIo(platform::ResolveReplacedFile(kStatisticsFileName, &target));
  platform::TextWriter report;
  if (platform::IsSpecialFile(target)) {
    CheckIo(report.Create(target));
    WriteReport(report, files);
    CheckIo(report.Close());
    return;
  }
  const std::string temporary = platform::BesideFile(target, kStatisticsTempFileName);
  // Creating the temporary file would empty the report it is to replace, or a data file that
  // stands under its name.
  if (platform::ResolveDosPath(temporary) == target || files.TopicFile.File().IsFileAt(temporary) ||
      files.VoteFile.File().IsFileAt(temporary)) {
    platform::RunError({.file = temporary,
                        .action = "create",
                        .reason = "the name stands for the report or a data file itself",
                        .number = platform::kAccessDenied});
  }
  platform::FilesToErase unfinished;
  unfinished.Add(temporary);
  CheckIo(report.Create(temporary));
  WriteReport(report, files);
  CheckIo(report.Sync());
  CheckIo(report.Close());
  if (platform::PathExists(target)) CheckIo(platform::CopyOwnerAndMode(target, temporary));
  CheckIo(platform::MoveIntoPlace(temporary, target));
}

void ExportStatistics(VotingFiles& files) {
  LocalWritePlain("\r\n\r\nStatistics being exported to \"PLOVA.TXT\"...");
  platform::TheConsole().Flush();
  WriteStatistics(files);
  LocalWritePlain("Complete.\r\n");
  LocalPipeKeyPrompt("|08[ |09press any key |08]");
}

}  // namespace voteedit
