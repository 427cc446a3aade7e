// The command on Windows: arguments as wide characters, so any folder's name
// arrives whole, and texts written as console_win32.h says.
#include <windows.h>

#include <string>
#include <vector>

#include "clear/command.h"
#include "clear/console_win32.h"
#include "command_line/shown.h"
#include "win32/dll_safety.h"
#include "win32/narrow.h"

namespace {

DWORD lost_output = ERROR_SUCCESS;  // the first write to standard output that failed

void Out(std::string_view text) {
  if (lost_output == ERROR_SUCCESS) {
    lost_output = quorvel::cli::WriteStandard(STD_OUTPUT_HANDLE, text);
  }
}

void Err(std::string_view text) { quorvel::cli::WriteStandard(STD_ERROR_HANDLE, text); }

// Every write went straight to the system, so nothing is left to close.
std::string CloseOut() {
  return lost_output == ERROR_SUCCESS ? std::string() : quorvel::cli::SystemText(lost_output);
}

std::string Shown(const std::string& utf8) { return quorvel::command_line::ShownName(utf8); }

std::string ShownArgument(const quorvel::FolderName& argument) {
  return Shown(quorvel::Narrow(argument));
}

// The system's texts, as the core gives them, are UTF-8.
std::string AsItIs(const std::string& text) { return text; }

}  // namespace

int wmain(int argc, wchar_t** argv) {  // NOLINT(readability-identifier-naming): fixed name
  quorvel::win32::RestrictDllSearch();
  quorvel::win32::GuardRedirections();
  const std::vector<quorvel::FolderName> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const quorvel::cli::Streams streams{.out = Out,
                                      .err = Err,
                                      .argument = ShownArgument,
                                      .close_out = CloseOut,
                                      .conversion = {.system_text = AsItIs, .path = Shown}};
  return quorvel::cli::Run(arguments, streams, quorvel::command_line::Syntax::kWindows);
}
