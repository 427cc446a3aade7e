#include "clear/command.h"

#include <algorithm>

#include "clear/options.h"
#include "command_line/options.h"
#include "identity.h"

namespace quorvel::cli {
namespace {

using namespace std::string_literals;
using command_line::Request;

constexpr std::string_view kProgramPrefix = QUORVEL_COMMAND ": ";

void Tell(const FailureReport& report, const Streams& streams) {
  streams.err(PrefixedLines(report, kProgramPrefix));
}

// Returns the folder's exit status. Where a run by root cannot tell the
// working directory's path, the fix is to name the folder in full on the
// command line, so that is kWrongCommandLine.
int ClearOne(const FolderName& folder, bool quiet, const Streams& streams) {
  try {
    for (const std::string& written : ClearBanList(folder)) {
      if (!quiet) streams.out("Cleared " + streams.conversion.path(written) + "\n");
    }
    return kAllCleared;
  } catch (const BanListError& error) {
    Tell(FailureReportFor(error, Audience::kCommand, streams.conversion), streams);
    return error.Problem() == BanListProblem::kWorkingFolderUnknown ? kWrongCommandLine
                                                                    : kSomeFailed;
  }
}

int RunLine(const std::vector<FolderName>& arguments, const Streams& streams,
            command_line::Syntax syntax) {
  const auto line = command_line::Parse(kClear, arguments, syntax);
  switch (line.request) {
    case Request::kUnknownOption:
      streams.err(command_line::UsageError(
          kClear, command_line::UnknownOption(streams.argument(line.unknown), line.ambiguous)));
      return kWrongCommandLine;
    case Request::kHelp:
      streams.out(command_line::HelpText(kClear, syntax));
      return kAllCleared;
    case Request::kVersion:
      streams.out(command_line::VersionText(kClear, QUORVEL_DISPLAY_VERSION));
      return kAllCleared;
    case Request::kRun:
      break;
  }
  // The current folder, named so that its list is reported by its full path.
  const std::vector<FolderName> folders =
      line.operands.empty() ? std::vector<FolderName>{WorkingFolder()} : line.operands;
  int status = kAllCleared;
  for (const FolderName& folder : folders) {
    status = std::max(status, ClearOne(folder, line.quiet, streams));
  }
  return status;
}

// A lost output is told once, after every folder was cleared.
int Closed(int status, const Streams& streams) {
  const std::string lost = streams.close_out();
  if (lost.empty()) return status;
  streams.err(std::string(kProgramPrefix) + "write error: " + lost + "\n");
  return status == kWrongCommandLine ? status : kSomeFailed;
}

}  // namespace

// A fault of the program itself ends it, told like a failed reset.
int Run(const std::vector<FolderName>& arguments, const Streams& streams,
        command_line::Syntax syntax) {
  int status = kSomeFailed;
  try {
    status = RunLine(arguments, streams, syntax);
  } catch (...) {
    Tell(UnexpectedFailureReport(streams.conversion), streams);
  }
  return Closed(status, streams);
}

}  // namespace quorvel::cli
