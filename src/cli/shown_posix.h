// File names as a terminal in the user's locale can show them.
#pragma once

#include <string>

namespace quorvel::cli {

// A file name is bytes in any encoding. What the locale's encoding decodes to
// printable characters passes as it is; any other byte is shown as \xNN, so a
// log keeps the exact name and no name can start a line of its own.
std::string ShownName(const std::string& name);

}  // namespace quorvel::cli
