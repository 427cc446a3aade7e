#include "open/message_box.h"

#include <gtk/gtk.h>

namespace quorvel::launcher {

namespace {

// The words come in the locale's encoding, as the terminal has them; GTK takes UTF-8.
std::string Utf8(const std::string& text) {
  if (g_utf8_validate(text.c_str(), -1, nullptr)) return text;
  gchar* converted = g_locale_to_utf8(text.c_str(), -1, nullptr, nullptr, nullptr);
  if (converted == nullptr) return text;
  std::string utf8 = converted;
  g_free(converted);
  return utf8;
}

}  // namespace

void ShowMessageBox(const std::string& words, const std::string& details) {
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                          GTK_BUTTONS_CLOSE, "%s", Utf8(words).c_str());
  if (!details.empty()) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", Utf8(details).c_str());
  }
  gtk_window_set_title(GTK_WINDOW(box), QUORVEL_NAME);
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

}  // namespace quorvel::launcher
