/*
 * Parses the arguments against the window's options and either prints an answer and returns its
 * exit status, or returns nothing so that the window opens; refusals go to stderr, help and
 * version to stdout.
 */
#include "window/gtk/arguments.h"

#include <cstdio>
#include <string>
#include <vector>

#include "command_line/options.h"
#include "command_line/shown.h"
#include "identity.h"
#include "window/gtk/options.h"

namespace quorvel::gtk {
namespace {

using command_line::Request;

constexpr int kAnswered = 0;
constexpr int kRefused = 2;  // as the launcher's wrong command line

constexpr std::string_view kWayThatWorks =
    ": to start it in a game folder, run " QUORVEL_LAUNCHER " FOLDER";

int Refuse(const std::string& what) {
  const std::string line = QUORVEL_GTK_PROGRAM ": " + what + std::string(kWayThatWorks) + "\n";
  std::fputs(line.c_str(), stderr);
  return kRefused;
}

}  // namespace

std::optional<int> AnswerArguments(int argc, char** argv) {
  // With argc 0 there is no program name to skip, so the range is empty instead of starting past
  // its end.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto line = command_line::Parse(kWindow, arguments);
  switch (line.request) {
    case Request::kHelp:
      std::fputs(command_line::HelpText(kWindow).c_str(), stdout);
      return kAnswered;
    case Request::kVersion:
      std::fputs(command_line::VersionText(kWindow, QUORVEL_DISPLAY_VERSION).c_str(), stdout);
      return kAnswered;
    case Request::kUnknownOption:
      return Refuse(
          command_line::UnknownOption(command_line::ShownName(line.unknown), line.ambiguous));
    case Request::kRun:
      break;
  }
  // Reached only for kRun: any operand is refused, and of several only the first is named.
  if (line.operands.empty()) return std::nullopt;
  return Refuse("takes no folder ('" + command_line::ShownName(line.operands[0]) + "')");
}

}  // namespace quorvel::gtk
