// The program's texts are UTF-8; the wide-character APIs take UTF-16.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace quorvel::win32 {

inline std::wstring Widen(std::string_view utf8) {
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

}  // namespace quorvel::win32
