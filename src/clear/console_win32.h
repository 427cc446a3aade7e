// Standard output and error of a console program on Windows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace quorvel::cli {

// Writes UTF-8 text with its lines ended by CR LF: to a console as wide
// characters, which it shows rightly in any code page; to a file or a pipe
// as UTF-8 bytes. Returns the system's error of a write that failed, or
// ERROR_SUCCESS.
DWORD WriteStandard(DWORD which, std::string_view text);

// The system's description of an error, as UTF-8, in the user's language.
std::string SystemText(DWORD code);

}  // namespace quorvel::cli
