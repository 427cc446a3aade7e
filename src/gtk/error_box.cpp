#include "gtk/error_box.h"

#include <memory>
#include <string>

#include "gtk/glib_text.h"
#include "gtk/locale_text.h"

namespace quorvel::gtk {
namespace {

// File names are bytes in any encoding; this is GLib's form for showing them.
std::string DisplayName(const std::string& path) {
  return GlibText(g_filename_display_name(path.c_str()), &g_free).get();
}

// A long path has no spaces to wrap at; without breaking inside words it
// would widen the box past the screen.
void WrapAnywhere(GtkWidget* dialog) {
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  GList* labels = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* item = labels; item != nullptr; item = item->next) {
    if (!GTK_IS_LABEL(item->data)) continue;
    gtk_label_set_line_wrap(GTK_LABEL(item->data), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(item->data), PANGO_WRAP_WORD_CHAR);
  }
  g_list_free(labels);
}

}  // namespace

const TextConversion kShowable{.system_text = LocaleToUtf8, .path = DisplayName};

void ShowErrorBox(GtkWidget* window, const FailureReport& box) {
  GtkWidget* dialog = gtk_message_dialog_new(
      GTK_WINDOW(window),
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", box.headline.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", Body(box).c_str());
  WrapAnywhere(dialog);
  gtk_window_set_title(GTK_WINDOW(dialog), box.title.c_str());
  // A screen reader announces the alert by its name, GTK's bare "Error" else.
  atk_object_set_name(gtk_widget_get_accessible(dialog), box.title.c_str());
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace quorvel::gtk
