// The system's texts, which come in the locale's encoding, as GTK takes them.
#pragma once

#include <string>

namespace quorvel::gtk {

// The text in UTF-8: converted from the locale's encoding, and where it is no
// valid text of that, with each broken sequence replaced by U+FFFD.
std::string LocaleToUtf8(const std::string& text);

}  // namespace quorvel::gtk
