#include "cli/console_win32.h"

#include <string>

#include "window/win32/wide.h"

namespace quorvel::cli {
namespace {

std::string WithCrLf(std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

// WriteConsoleW takes a console's characters, WriteFile any other handle's bytes.
void WriteAll(HANDLE handle, std::string_view text, bool console) {
  if (console) {
    const std::wstring wide = win32::Widen(text);
    DWORD written = 0;
    for (std::size_t at = 0; at < wide.size(); at += written) {
      if (WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(wide.size() - at), &written,
                        nullptr) == FALSE ||
          written == 0) {
        return;
      }
    }
    return;
  }
  DWORD written = 0;
  for (std::size_t at = 0; at < text.size(); at += written) {
    if (WriteFile(handle, text.data() + at, static_cast<DWORD>(text.size() - at), &written,
                  nullptr) == FALSE ||
        written == 0) {
      return;
    }
  }
}

}  // namespace

void WriteStandard(DWORD which, std::string_view text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;  // started without one
  DWORD mode = 0;
  WriteAll(handle, WithCrLf(text), GetConsoleMode(handle, &mode) != FALSE);
}

}  // namespace quorvel::cli
