/*
 * Decodes a name one character at a time in the current locale, copying what is printable and
 * escaping the rest byte by byte.
 */
#include "cli/shown_posix.h"

#include <array>
#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace quorvel::cli {
namespace {

void AppendEscaped(std::string& shown, char byte) {
  // Room for four characters and the null: a line feed becomes \x0a.
  std::array<char, 5> escaped{};
  std::snprintf(escaped.data(), escaped.size(), "\\x%02x", static_cast<unsigned char>(byte));
  shown += escaped.data();
}

}  // namespace

std::string ShownName(const std::string& name) {
  std::string shown;
  std::mbstate_t state{};
  for (std::size_t at = 0; at < name.size();) {
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, &name[at], name.size() - at, &state);
    const bool decoded = length != 0 && length <= name.size() - at;  // not -1, not -2
    if (decoded && std::iswprint(static_cast<std::wint_t>(character)) != 0) {
      shown.append(name, at, length);
      at += length;
    } else {
      AppendEscaped(shown, name[at]);
      // A failed decode leaves the state unusable, so decoding starts afresh at the next byte.
      state = {};
      ++at;
    }
  }
  return shown;
}

}  // namespace quorvel::cli
