#include "cli/command.h"

#include <algorithm>
#include <optional>

namespace quorvel::cli {
namespace {

using namespace std::string_literals;

constexpr std::string_view kUsage = "Usage: " QUORVEL_COMMAND " [OPTION]... [FOLDER]...\n";

constexpr std::string_view kHelp =
    "Clears the ban list of each BlockLand game FOLDER, or of the current folder when\n"
    "none is given: fps/server/ipBanList.CS becomes the one line \"$Ban::numBans = 0;\".\n"
    "\n"
    "Stop the server first: a running server writes its list back when it stops.\n"
    "\n"
    "  -q, --quiet    write nothing for a list that was cleared\n"
    "      --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --         end the options: every argument after it is a folder\n"
    "\n"
    "Each list cleared is named on standard output; each failure is told on standard\n"
    "error, and the next folder is cleared all the same.\n"
    "\n"
    "Exit status: 0 when every list was cleared, 1 when any was not, 2 for a wrong\n"
    "command line.\n";

constexpr std::string_view kVersion = QUORVEL_COMMAND " (Quorvel) " QUORVEL_VERSION "\n";

constexpr std::string_view kParagraphBreak = "\n\n";

// Compares an argument with an option spelled in ASCII, whatever its characters.
bool Is(const FolderName& argument, std::string_view option) {
  return std::equal(
      argument.begin(), argument.end(), option.begin(), option.end(),
      [](FolderName::value_type a, char b) { return a == static_cast<FolderName::value_type>(b); });
}

struct CommandLine {
  bool quiet = false;
  bool help = false;
  bool version = false;
  std::optional<FolderName> unknown;  // the first option not known
  std::vector<FolderName> folders;
};

// Options may come anywhere before "--"; the first --help, --version or
// unknown option ends the reading, as it decides what the command does.
CommandLine Parse(const std::vector<FolderName>& arguments) {
  CommandLine line;
  bool options_ended = false;
  for (const FolderName& argument : arguments) {
    const bool option = !options_ended && argument.size() > 1 && argument[0] == '-';
    if (!option) {
      line.folders.push_back(argument);
    } else if (Is(argument, "--")) {
      options_ended = true;
    } else if (Is(argument, "-q") || Is(argument, "--quiet")) {
      line.quiet = true;
    } else if (Is(argument, "--help")) {
      line.help = true;
      break;
    } else if (Is(argument, "--version")) {
      line.version = true;
      break;
    } else {
      line.unknown = argument;
      break;
    }
  }
  return line;
}

// The box's text a paragraph a line, so that a log keeps each failure together.
std::string Lines(std::string text) {
  for (std::size_t at = 0; (at = text.find(kParagraphBreak, at)) != std::string::npos; ++at) {
    text.erase(at, 1);
  }
  return text;
}

void Tell(const ErrorBox& box, const Streams& streams) {
  streams.err(QUORVEL_COMMAND ": "s + Lines(FullText(box)) + "\n");
}

// Returns whether the list was cleared.
bool ClearOne(const FolderName& folder, bool quiet, const Streams& streams) {
  try {
    const std::string written = ClearBanList(folder);
    if (!quiet) streams.out("Cleared " + streams.conversion.path(written) + "\n");
    return true;
  } catch (const BanListError& error) {
    Tell(ErrorBoxFor(error, Audience::kCommand, streams.conversion), streams);
    return false;
  }
}

int RunLine(const std::vector<FolderName>& arguments, const Streams& streams) {
  const CommandLine line = Parse(arguments);
  if (line.unknown) {
    streams.err(QUORVEL_COMMAND ": unknown option '"s + streams.argument(*line.unknown) + "'\n" +
                std::string(kUsage) + "Try '" QUORVEL_COMMAND " --help' for more information.\n");
    return kWrongCommandLine;
  }
  if (line.help) {
    streams.out(std::string(kUsage) + std::string(kHelp));
    return kAllCleared;
  }
  if (line.version) {
    streams.out(kVersion);
    return kAllCleared;
  }
  // The current folder, named so that its list is reported by its full path.
  const std::vector<FolderName> folders =
      line.folders.empty() ? std::vector<FolderName>{FolderName(1, '.')} : line.folders;
  int status = kAllCleared;
  for (const FolderName& folder : folders) {
    if (!ClearOne(folder, line.quiet, streams)) status = kSomeFailed;
  }
  return status;
}

}  // namespace

// A fault of the program itself ends it, told like a failed reset.
int Run(const std::vector<FolderName>& arguments, const Streams& streams) {
  try {
    return RunLine(arguments, streams);
  } catch (...) {
    Tell(UnexpectedErrorBox(streams.conversion), streams);
    return kSomeFailed;
  }
}

}  // namespace quorvel::cli
