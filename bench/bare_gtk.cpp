// The yardsticks for the GTK program: the least GTK 3 window of its kind, one
// button over a white area, at the same size; with BARE_ENTRY, the same with a
// borderless entry below the button, as the program's window has its hint.
#include <gtk/gtk.h>

int main() {
  gtk_init(nullptr, nullptr);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "window { background: white; }", -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare window");
  gtk_window_set_default_size(GTK_WINDOW(window), 212, 87);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* layout = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(window), layout);
  gtk_layout_put(GTK_LAYOUT(layout), gtk_button_new_with_label("Button"), 16, 32);
#ifdef BARE_ENTRY
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), "Entry");
  gtk_entry_set_has_frame(GTK_ENTRY(entry), FALSE);
  gtk_widget_set_size_request(entry, 201, 33);
  gtk_layout_put(GTK_LAYOUT(layout), entry, 8, 72);
#endif
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
