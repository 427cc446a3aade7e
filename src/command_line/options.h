// The commands' options: the one table, its parser, and the help and the
// usage errors made from it.
#pragma once

#include <string>
#include <string_view>

#include "command_line/parse.h"
#include "command_line/table.h"

namespace quorvel::command_line {

// "Usage: PROG [OPTION]... [FOLDER]..." and its line end.
std::string UsageLine(Program program);

// The whole answer to --help, made from the table; on Windows it also names
// the switches.
std::string HelpText(Program program, Syntax syntax = Syntax::kPosix);

// The answer to --version.
std::string VersionText(Program program, std::string_view version);

// The two lines of a wrong command line, each naming the program; `what` is
// already shown safely.
std::string UsageError(Program program, std::string_view what);

// What UsageError() says of an option refused: unknown, or the start of more
// than one.
std::string UnknownOption(std::string_view shown_option, bool ambiguous = false);

}  // namespace quorvel::command_line
