#include "open/message_box.h"

#include <gtk/gtk.h>

#include "gtk/locale_text.h"
#include "identity.h"

namespace quorvel::launcher {

// The words come in the locale's encoding, as the terminal has them.
void ShowMessageBox(const std::string& words, const std::string& details) {
  GtkWidget* box =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s",
                             gtk::LocaleToUtf8(words).c_str());
  if (!details.empty()) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s",
                                             gtk::LocaleToUtf8(details).c_str());
  }
  gtk_window_set_title(GTK_WINDOW(box), QUORVEL_NAME);
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

}  // namespace quorvel::launcher
