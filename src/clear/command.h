// The command that clears the ban list of each game folder it is given: its
// options, its output and its exit status, the same on every platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "banlist/ban_list.h"
#include "command_line/table.h"
#include "report/failure_report.h"

namespace quorvel::cli {

enum ExitStatus : int {
  kAllCleared = 0,
  kSomeFailed = 1,
  kWrongCommandLine = 2,
};

// How a platform writes the program's texts (UTF-8 or the locale's) and shows
// what the system hands it.
// Standard output, once a write to it has failed, takes nothing more: the
// lists are cleared all the same, and close_out() tells why it was lost.
struct Streams {
  void (*out)(std::string_view text) = nullptr;
  void (*err)(std::string_view text) = nullptr;
  std::string (*argument)(const FolderName& argument) = nullptr;  // as the streams show it
  std::string (*close_out)() = nullptr;  // the system's words for a lost output, else empty
  TextConversion conversion;
};

// Runs the command over its arguments, the program's name left out, read as
// the platform's users write them.
int Run(const std::vector<FolderName>& arguments, const Streams& streams,
        command_line::Syntax syntax);

}  // namespace quorvel::cli
