#include "command_line/shown.h"

#include <array>
#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace quorvel::command_line {
namespace {

// On Windows the backslash separates a path's names and is in none of them.
#ifdef _WIN32
constexpr bool kEscapesBackslash = false;
#else
constexpr bool kEscapesBackslash = true;
#endif

// Marks and overrides of the text's direction, which make a path read in
// another order than its bytes: embeddings and overrides, isolates, marks.
bool ReordersText(char32_t character) {
  return (character >= 0x202A && character <= 0x202E) ||
         (character >= 0x2066 && character <= 0x2069) || character == 0x200E ||
         character == 0x200F || character == 0x061C;
}

bool IsControl(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

struct Decoded {
  char32_t character = 0;
  std::size_t length = 0;  // 0: no character starts here
};

#ifdef _WIN32
// The commands' texts are UTF-8 on Windows.
Decoded Decode(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  const std::size_t length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  if (length == 0 || length > text.size()) return {};
  char32_t character = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    character = (character << 6) | (byte(i) & 0x3F);
  }
  constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
  if (character < kSmallest[length] || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return {};
  }
  return {character, length};
}
#else
// Names go out in the locale's encoding, as the system's own messages come.
Decoded Decode(std::string_view text) {
  std::mbstate_t state{};
  wchar_t character = 0;
  const std::size_t length = std::mbrtowc(&character, text.data(), text.size(), &state);
  if (length == 0 || length > text.size()) return {};  // a NUL, -1 or -2
  if (std::iswprint(static_cast<std::wint_t>(character)) == 0) return {};
  return {static_cast<char32_t>(character), length};
}
#endif

void AppendEscaped(std::string& shown, std::string_view bytes) {
  for (const char byte : bytes) {
    std::array<char, 5> escaped{};
    std::snprintf(escaped.data(), escaped.size(), "\\x%02x", static_cast<unsigned char>(byte));
    shown += escaped.data();
  }
}

}  // namespace

std::string ShownName(std::string_view name) {
  std::string shown;
  while (!name.empty()) {
    const Decoded decoded = Decode(name);
    const std::size_t length = decoded.length == 0 ? 1 : decoded.length;
    if (kEscapesBackslash && decoded.character == '\\') {
      shown += "\\\\";
    } else if (decoded.length == 0 || IsControl(decoded.character) ||
               ReordersText(decoded.character)) {
      AppendEscaped(shown, name.substr(0, length));
    } else {
      shown += name.substr(0, length);
    }
    name.remove_prefix(length);
  }
  return shown;
}

}  // namespace quorvel::command_line
