// quorvel-open's command line: its options and the words of its help.
#pragma once

#include <array>
#include <string_view>

#include "command_line/table.h"
#include "identity.h"

namespace quorvel::launcher {

inline constexpr std::array kOpenOptions{
    command_line::kHelpOption,
    command_line::kVersionOption,
    command_line::kEndOfOptions,
};

inline constexpr std::string_view kOpenAbout =
    "Starts " QUORVEL_GTK_PROGRAM
    " in the BlockLand game FOLDER (BlockLand0002), or without one in\n"
    "the folder chosen in the desktop's folder chooser.\n";

inline constexpr std::string_view kOpenEnd =
    "Exit status:\n"
    "  0    the window was closed, or the chooser was cancelled\n"
    "  1    the ban list could not be written (" QUORVEL_GTK_PROGRAM
    " showed its error box)\n"
    "  2    a wrong command line, a folder it cannot enter, or no display\n"
    "  126  " QUORVEL_GTK_PROGRAM
    " was found but could not be started\n"
    "  127  no " QUORVEL_GTK_PROGRAM " beside " QUORVEL_LAUNCHER " or on PATH\n";

inline constexpr command_line::Program kOpen{
    .name = QUORVEL_LAUNCHER,
    .options = kOpenOptions,
    .operands = "[FOLDER]",
    .about = kOpenAbout,
    .end = kOpenEnd,
};

}  // namespace quorvel::launcher
