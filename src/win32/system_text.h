// The system's own description of an error number, in the user's language,
// as both Windows programs show it.
#pragma once

#include <windows.h>

#include <string>

#include "win32/narrow.h"

namespace quorvel::win32 {

// Inserts are left as they are, since none are known; the line break the
// system ends its text with is dropped. Empty where the system has none.
inline std::string SystemDescription(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer, length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
  return Narrow(text);
}

}  // namespace quorvel::win32
