// quorvel-clear's command line: its options and the words of its help.
#pragma once

#include <array>
#include <string_view>

#include "command_line/table.h"
#include "identity.h"

namespace quorvel::cli {

// The array's size and element type are deduced from its entries, so a new option needs no count
// changed but must have the same type as the rest.
inline constexpr std::array kClearOptions{
    command_line::Option{command_line::OptionName::kQuiet, 'q', "quiet",
                         "write nothing for a list that was cleared"},
    command_line::kHelpOption,
    command_line::kVersionOption,
    command_line::kEndOfOptions,
};

// The path and the line are spelled out here, not taken from kBanListPath, so a change to either
// must be repeated here.
inline constexpr std::string_view kClearAbout =
    "Clears the ban list of each BlockLand game FOLDER, or of the current folder when\n"
    "none is given: fps/server/ipBanList.CS becomes the one line \"$Ban::numBans = 0;\".\n"
    "\n"
    "Stop the server first: a running server writes its list back when it stops.\n";

// The numbers repeat ExitStatus in clear/command.h. RunLine() keeps the highest status of its
// folders, so 2 outranks 1.
inline constexpr std::string_view kClearEnd =
    "Each list cleared is named on standard output; each failure is told on standard\n"
    "error, and the next folder is cleared all the same.\n"
    "\n"
    "Exit status: 0 when every list was cleared, 1 when any was not or the output\n"
    "was lost, 2 for a wrong command line.\n";

// RunLine() hands this to both Parse() and HelpText().
inline constexpr command_line::Program kClear{
    .name = QUORVEL_COMMAND,
    .options = kClearOptions,
    .operands = "[FOLDER]...",
    .about = kClearAbout,
    .end = kClearEnd,
};

}  // namespace quorvel::cli
