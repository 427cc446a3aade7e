// Standard output and error of a console program on Windows.
#pragma once

#include <windows.h>

#include <string_view>

namespace quorvel::cli {

// Writes UTF-8 text with its lines ended by CR LF: to a console as wide
// characters, which it shows rightly in any code page; to a file or a pipe
// as UTF-8 bytes.
void WriteStandard(DWORD which, std::string_view text);

}  // namespace quorvel::cli
