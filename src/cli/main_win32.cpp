// The command on Windows: arguments as wide characters, so any folder's name
// arrives whole, and texts written as console_win32.h says.
#include <windows.h>

#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/console_win32.h"
#include "win32/dll_safety.h"
#include "win32/narrow.h"

namespace {

void Out(std::string_view text) { quorvel::cli::WriteStandard(STD_OUTPUT_HANDLE, text); }

void Err(std::string_view text) { quorvel::cli::WriteStandard(STD_ERROR_HANDLE, text); }

std::string Utf8(const quorvel::FolderName& argument) { return quorvel::Narrow(argument); }

// The program's texts and the system's, as the core gives them, are UTF-8.
std::string AsItIs(const std::string& text) { return text; }

}  // namespace

int wmain(int argc, wchar_t** argv) {  // NOLINT(readability-identifier-naming): fixed name
  quorvel::win32::RestrictDllSearch();
  const std::vector<quorvel::FolderName> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const quorvel::cli::Streams streams{.out = Out,
                                      .err = Err,
                                      .argument = Utf8,
                                      .conversion = {.system_text = AsItIs, .path = AsItIs}};
  return quorvel::cli::Run(arguments, streams);
}
