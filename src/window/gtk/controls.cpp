#include "window/gtk/controls.h"

#include <cstddef>
#include <string>

#include "window/gtk/colours.h"

namespace quorvel::gtk {
namespace {

using form::Control;
using form::ControlKind;

// Enter in a field presses the window's default button, as on Windows. The
// entry's own activation is not used: GTK also runs it for a space there.
gboolean OnFieldKey(GtkWidget* field, GdkEventKey* event, gpointer /*data*/) {
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return gtk_window_activate_default(GTK_WINDOW(gtk_widget_get_toplevel(field)));
    default:
      return FALSE;
  }
}

GtkWidget* MakeField(const std::string& text) {
  GtkWidget* field = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(field), text.c_str());
  gtk_entry_set_has_frame(GTK_ENTRY(field), FALSE);
  gtk_entry_set_width_chars(GTK_ENTRY(field), 0);
  // A hint, never read: it may be selected and copied, not edited.
  gtk_editable_set_editable(GTK_EDITABLE(field), FALSE);
  g_signal_connect(field, "key-press-event", G_CALLBACK(OnFieldKey), nullptr);
  return field;
}

// GTK 3's own way to set the order; deprecated only with GTK 4 in view.
void SetFocusChain(GtkContainer* container, GList* chain) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_set_focus_chain(container, chain);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

GtkWidget* MakeTextControl(const Control& control) {
  const std::string text(control.text);
  GtkWidget* widget = nullptr;
  switch (control.kind) {
    case ControlKind::kTextField:
      widget = MakeField(text);
      break;
    case ControlKind::kPushButton:
      widget = gtk_button_new_with_label(text.c_str());
      break;
    case ControlKind::kPicture:
      return nullptr;
  }
  gtk_widget_set_name(widget, std::string(control.name).c_str());
  gtk_style_context_add_class(gtk_widget_get_style_context(widget), kControlClass);
  gtk_widget_show_all(widget);
  return widget;
}

void SetFocusOrder(GtkContainer* container, const FormWidgets& widgets) {
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    if (form::kControls[i].is_default) {
      gtk_widget_set_can_default(widgets[i], TRUE);
      gtk_widget_grab_default(widgets[i]);
    }
  }
  GList* chain = nullptr;
  for (std::size_t n = 0; n < form::kTabStopCount; ++n) {
    chain = g_list_append(chain, widgets[form::kTabOrder[n]]);
  }
  SetFocusChain(container, chain);
  g_list_free(chain);
  if (form::kTabStopCount > 0) gtk_widget_grab_focus(widgets[form::kTabOrder[0]]);
}

}  // namespace quorvel::gtk
