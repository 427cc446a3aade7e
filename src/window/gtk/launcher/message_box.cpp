/*
 * Puts up a parentless error box and blocks in its own loop until the user answers it, so GTK must
 * be initialised first.
 */
#include "window/gtk/launcher/message_box.h"

#include <gtk/gtk.h>

namespace quorvel::launcher {

void ShowMessageBox(const std::string& words, const std::string& details) {
  // Through "%s", a percent sign in the words prints as itself.
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                          GTK_BUTTONS_CLOSE, "%s", words.c_str());
  if (!details.empty()) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", details.c_str());
  }
  gtk_window_set_title(GTK_WINDOW(box), QUORVEL_NAME);
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(box));
  // The box outlives gtk_dialog_run and would stay on screen.
  gtk_widget_destroy(box);
}

}  // namespace quorvel::launcher
