// The help, the version and the usage errors of a program, made from its
// table, in the words all programs share.
#pragma once

#include <string>
#include <string_view>

#include "command_line/parse.h"
#include "command_line/table.h"

namespace quorvel::command_line {

// The whole answer to --help; on Windows it also names the switches.
std::string HelpText(const Program& program, Syntax syntax = Syntax::kPosix);

// The answer to --version.
std::string VersionText(const Program& program, std::string_view version);

// The two lines of a wrong command line, each naming the program; `what` is
// already shown safely.
std::string UsageError(const Program& program, std::string_view what);

// What UsageError() says of an option refused: unknown, or the start of more
// than one.
std::string UnknownOption(std::string_view shown_option, bool ambiguous = false);

}  // namespace quorvel::command_line
