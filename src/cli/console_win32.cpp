/*
 * Writes UTF-8 text to a standard stream and puts the system's error codes into words.
 * WriteStandard() finds the handle, ends the lines with CR LF and tells a console from a file or
 * pipe; WriteAll() then widens the text or passes its bytes on, and WriteInParts() repeats the
 * call until all is taken. Errors come back as return values.
 */
#include "cli/console_win32.h"

#include <string>
#include <string_view>

#include "win32/narrow.h"
#include "win32/wide.h"

namespace quorvel::cli {
namespace {

std::string WithCrLf(std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    // Expects bare line feeds: a CR already before one would be doubled.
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
  // Counts in units of Char: if 6 of 10 are taken, the next call offers the 4 from index 6. Empty
  // text succeeds without a call.
  for (std::size_t at = 0; at < text.size(); at += written) {
    if (write(text.data() + at, static_cast<DWORD>(text.size() - at), &written) == FALSE) {
      return GetLastError();
    }
    // Without this, `at` would stay put and the loop never end.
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
  // GetConsoleMode() fails for a handle that is not a console's; the mode itself is not used.
  return WriteAll(handle, WithCrLf(text), GetConsoleMode(handle, &mode) != FALSE);
}

std::string SystemText(DWORD code) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer and stores its address through the cast pointer.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer, length);
  LocalFree(buffer);
  // "Access is denied.\r\n" becomes "Access is denied".
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L'.')) {
    text.pop_back();
  }
  return Narrow(text);
}

}  // namespace quorvel::cli
