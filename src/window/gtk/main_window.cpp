#include "window/gtk/main_window.h"

#include <optional>
#include <string>

#include "gtk/error_box.h"
#include "window/action.h"
#include "window/gtk/colours.h"
#include "window/gtk/controls.h"
#include "window/gtk/layout.h"

namespace quorvel::gtk {
namespace {

// The callback that runs a control's action, and so the edge its failures
// reach, those of the reset and any other: reported once, then the program ends.
void OnPressed(GtkWidget* control, gpointer data) {
  auto& main_window = *static_cast<MainWindow*>(data);
  std::optional<FailureReport> box;
  try {
    box = RunAction(ControlOf(main_window, control).action, kShowable);
  } catch (...) {
    box = UnexpectedFailureReport(kShowable);
  }
  if (box) ReportAndEnd(main_window, *box);
}

// A widget for each control of the table; the pictures are painted, not made.
void MakeControls(MainWindow& main_window) {
  for (std::size_t i = 0; i < form::kControls.size(); ++i) {
    main_window.controls[i] = MakeControl(form::kControls[i], G_CALLBACK(OnPressed), &main_window);
  }
}

gboolean SetIcons(gpointer window) {
  // The first frame may still wait in the client's buffer: sent before the
  // icons are made, it shows a millisecond sooner.
  gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(window)));
  SetWindowIcons(GTK_WINDOW(window));
  return G_SOURCE_REMOVE;
}

// The title bar's icons are not needed for the first paint, and decoding them
// would only hold it back: they follow it.
gboolean OnFirstDraw(GtkWidget* window, cairo_t* /*cr*/, gpointer /*data*/) {
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(OnFirstDraw), nullptr);
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, SetIcons, g_object_ref(window), g_object_unref);
  return FALSE;
}

// The window's own colour, then the pictures over it, under the controls,
// which the layout draws after this. The pictures are decoration, which
// leaves them out of what a screen reader is given.
gboolean PaintClient(GtkWidget* layout, cairo_t* cairo, gpointer data) {
  if (!gtk_cairo_should_draw_window(cairo, gtk_layout_get_bin_window(GTK_LAYOUT(layout)))) {
    return FALSE;
  }
  auto& main_window = *static_cast<MainWindow*>(data);
  const GdkRGBA colour = ThemeColour(layout, form::kBackground);
  gdk_cairo_set_source_rgba(cairo, &colour);
  cairo_paint(cairo);
  main_window.pictures.Paint(layout, cairo, main_window.layout_dpi,
                             gtk_widget_get_scale_factor(layout));
  return FALSE;
}

// Nothing may reach the program's state once the window has gone.
void OnDestroy(GtkWidget* /*window*/, gpointer data) {
  StopFollowingDisplayChanges(*static_cast<MainWindow*>(data));
  gtk_main_quit();
}

}  // namespace

void CreateMainWindow(MainWindow& main_window) {
  main_window.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(main_window.window);
  gtk_window_set_title(window, std::string(form::kCaption).c_str());
  g_signal_connect(window, "destroy", G_CALLBACK(OnDestroy), &main_window);
  g_signal_connect(window, "draw", G_CALLBACK(OnFirstDraw), nullptr);
  MakeControls(main_window);
  // A GtkLayout, unlike a GtkFixed, asks no room for its children, so the
  // window opens at the described size.
  main_window.layout = gtk_layout_new(nullptr, nullptr);
  g_signal_connect(main_window.layout, "draw", G_CALLBACK(PaintClient), &main_window);
  gtk_container_add(GTK_CONTAINER(window), main_window.layout);
  LayOut(main_window);
  gtk_window_set_default_size(window,
                              form::TwipsToPixels(form::kClientWidth, main_window.layout_dpi),
                              form::TwipsToPixels(form::kClientHeight, main_window.layout_dpi));
  SetFocusOrder(GTK_CONTAINER(main_window.layout), main_window.controls);
  FollowDisplayChanges(main_window);
}

void ReportAndEnd(MainWindow& main_window, const FailureReport& box) {
  ShowErrorBox(main_window.window, box);
  main_window.exit_status = 1;
  gtk_widget_destroy(main_window.window);
}

}  // namespace quorvel::gtk
