/*
 * Converts through GLib, freeing its buffers once copied.
 */
#include "gtk/locale_text.h"

#include <glib.h>

#include "gtk/glib_text.h"

namespace quorvel::gtk {

std::string LocaleToUtf8(const std::string& text) {
  const GlibText converted(g_locale_to_utf8(text.c_str(), -1, nullptr, nullptr, nullptr), &g_free);
  if (converted) return converted.get();
  // Reached on null: valid UTF-8 in the original bytes survives.
  return GlibText(g_utf8_make_valid(text.c_str(), -1), &g_free).get();
}

}  // namespace quorvel::gtk
