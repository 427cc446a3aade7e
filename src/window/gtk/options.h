// quorvel's command line, what is left of it once GTK has taken its own
// options: the help and the version.
#pragma once

#include <array>
#include <string_view>

#include "command_line/table.h"
#include "identity.h"

namespace quorvel::gtk {

inline constexpr std::array kWindowOptions{
    command_line::kHelpOption,
    command_line::kVersionOption,
};

inline constexpr std::string_view kWindowAbout =
    "Opens the window whose Clear Ban List button clears the ban list of the "
    "folder\n" QUORVEL_GTK_PROGRAM
    " is started in, the BlockLand game folder (BlockLand0002). It takes no\n"
    "folder: to start it in one, run " QUORVEL_LAUNCHER " FOLDER.\n";

inline constexpr std::string_view kWindowEnd =
    "GTK's own options, such as --display=DISPLAY, are taken too; any other argument\n"
    "is refused.\n"
    "\n"
    "Exit status: 0 when the window was closed, 1 when the list could not be written,\n"
    "2 for an argument it does not take.\n";

inline constexpr command_line::Program kWindow{
    .name = QUORVEL_GTK_PROGRAM,
    .options = kWindowOptions,
    .operands = "",
    .about = kWindowAbout,
    .end = kWindowEnd,
};

}  // namespace quorvel::gtk
