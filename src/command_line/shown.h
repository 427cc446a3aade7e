// Names as a terminal, a log or a message box can show them, by both commands.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::command_line {

// A file name is bytes in any encoding (UTF-8 on Windows, where the commands
// speak it). What decodes to a printable character passes as it is; a control
// character, a character that reorders the text around it, or a byte that does
// not decode is shown as \xNN a byte, and the backslash itself as \\ (where it
// is no separator), so a log keeps the exact name, no name starts a line of
// its own and none reads as another.
std::string ShownName(std::string_view name);

}  // namespace quorvel::command_line
