#include "clear/console_win32.h"

#include <string>
#include <string_view>

#include "win32/narrow.h"
#include "win32/system_text.h"
#include "win32/wide.h"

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

// Writes all of `text` through `write` (WriteConsoleW or WriteFile), which may
// take it in parts; stops at the first failure and returns its error.
template <typename Char, typename Write>
DWORD WriteInParts(std::basic_string_view<Char> text, Write write) {
  DWORD written = 0;
  for (std::size_t at = 0; at < text.size(); at += written) {
    if (write(text.data() + at, static_cast<DWORD>(text.size() - at), &written) == FALSE) {
      return GetLastError();
    }
    if (written == 0) return ERROR_WRITE_FAULT;
  }
  return ERROR_SUCCESS;
}

// WriteConsoleW takes a console's characters, WriteFile any other handle's bytes.
DWORD WriteAll(HANDLE handle, std::string_view text, bool console) {
  if (console) {
    const std::wstring wide = win32::Widen(text);
    return WriteInParts(std::wstring_view(wide),
                        [handle](const wchar_t* part, DWORD size, DWORD* done) {
                          return WriteConsoleW(handle, part, size, done, nullptr);
                        });
  }
  return WriteInParts(text, [handle](const char* part, DWORD size, DWORD* done) {
    return WriteFile(handle, part, size, done, nullptr);
  });
}

}  // namespace

DWORD WriteStandard(DWORD which, std::string_view text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  DWORD mode = 0;
  return WriteAll(handle, WithCrLf(text), GetConsoleMode(handle, &mode) != FALSE);
}

// Without its full stop, as it ends a line of the command's own.
std::string SystemText(DWORD code) {
  std::string text = win32::SystemDescription(code);
  if (text.ends_with('.')) text.pop_back();
  return text;
}

}  // namespace quorvel::cli
