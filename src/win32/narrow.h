// Windows names are UTF-16; the program's texts, and what it reports, UTF-8.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace quorvel {

inline std::string Narrow(std::wstring_view wide) {
  const int size = static_cast<int>(wide.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

}  // namespace quorvel
