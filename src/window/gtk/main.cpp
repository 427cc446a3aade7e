// The GTK front end: builds the described window and runs the reset on a click.
#include <fcntl.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>

#include "window/error_box.h"
#include "window/form.h"
#include "window/gtk/controls.h"
#include "window/gtk/error_dialog.h"
#include "window/gtk/layout.h"
#include "window/gtk/pictures.h"
#include "window/gtk/style.h"

namespace {

namespace form = quorvel::form;
namespace gtk = quorvel::gtk;
using form::ControlKind;

struct App {
  GtkWidget* window = nullptr;
  GtkWidget* layout = nullptr;
  gtk::FormWidgets widgets{};  // the controls; the pictures are painted
  gtk::FormPictures pictures;
  gtk::Measurement measured;  // what the layout was made for
  int scale_factor = 0;
  int layout_dpi = 0;
  bool resizing = false;   // asked for the layout's size, not yet given it
  guint layout_again = 0;  // the pending look at a change of the display, if any
  int exit_status = 0;
};

// GTK's logical pixels already carry the display's scale factor.
int Pixels(int twips, int layout_dpi) { return form::TwipsToPixels(twips, layout_dpi); }

void ReportAndEnd(App& app, const quorvel::ErrorBox& box) {
  gtk::ShowErrorBox(app.window, box);
  app.exit_status = 1;
  gtk_widget_destroy(app.window);
}

// The callback that runs the job, and so the edge its failures reach, those
// of the reset and any other: reported once, then the program ends.
void OnClearClicked(GtkButton* /*button*/, gpointer data) {
  std::optional<quorvel::ErrorBox> box;
  try {
    box = quorvel::ClearBanListOrReport(gtk::kShowable);
  } catch (...) {
    box = quorvel::UnexpectedErrorBox(gtk::kShowable);
  }
  if (box) ReportAndEnd(*static_cast<App*>(data), *box);
}

// A widget for each control of the table; the pictures are painted, not made.
void MakeControls(App& app) {
  for (std::size_t i = 0; i < form::kControls.size(); ++i) {
    const form::Control& control = form::kControls[i];
    app.widgets[i] = gtk::MakeTextControl(control);
    if (control.kind == ControlKind::kPushButton) {
      g_signal_connect(app.widgets[i], "clicked", G_CALLBACK(OnClearClicked), &app);
    }
  }
}

gboolean SetIcons(gpointer window) {
  gtk::SetWindowIcons(GTK_WINDOW(window));
  return G_SOURCE_REMOVE;
}

// The title bar's icons are not needed for the first paint, and decoding
// every size of them is the slowest step of start-up: they follow it.
gboolean OnFirstDraw(GtkWidget* window, cairo_t* /*cr*/, gpointer /*data*/) {
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(OnFirstDraw), nullptr);
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, SetIcons, g_object_ref(window), g_object_unref);
  return FALSE;
}

// The window's own colour, then the pictures over it, under the controls,
// which the layout draws after this. The pictures are decoration, which
// leaves them out of what a screen reader is given.
gboolean PaintBackground(GtkWidget* layout, cairo_t* cairo, gpointer data) {
  if (!gtk_cairo_should_draw_window(cairo, gtk_layout_get_bin_window(GTK_LAYOUT(layout)))) {
    return FALSE;
  }
  auto& app = *static_cast<App*>(data);
  const GdkRGBA colour = gtk::ThemeColour(layout, form::kBackground);
  gdk_cairo_set_source_rgba(cairo, &colour);
  cairo_paint(cairo);
  app.pictures.Paint(layout, cairo, app.layout_dpi, gtk_widget_get_scale_factor(layout));
  return FALSE;
}

bool HasLayoutSize(const App& app, int width, int height) {
  return width == Pixels(form::kClientWidth, app.layout_dpi) &&
         height == Pixels(form::kClientHeight, app.layout_dpi);
}

// Fonts change in steps (the theme's transitions), faster than a window is resized.
bool AtLayoutSize(const App& app) {
  return app.resizing || HasLayoutSize(app, gtk_widget_get_allocated_width(app.layout),
                                       gtk_widget_get_allocated_height(app.layout));
}

void OnAllocated(GtkWidget* /*layout*/, GdkRectangle* allocation, gpointer data) {
  auto& app = *static_cast<App*>(data);
  if (HasLayoutSize(app, allocation->width, allocation->height)) app.resizing = false;
}

// At the DPI the texts need as measured. A window still at its layout's size
// takes the new layout's; one the user has sized keeps its size.
void LayOut(App& app, const gtk::Measurement& measured) {
  const bool as_laid_out = AtLayoutSize(app);
  app.measured = measured;
  app.scale_factor = gtk_widget_get_scale_factor(app.window);
  app.layout_dpi = measured.LayoutDpi();
  gtk::PlaceControls(GTK_LAYOUT(app.layout), app.widgets, measured);
  if (as_laid_out) {
    app.resizing = true;
    gtk_window_resize(GTK_WINDOW(app.window), Pixels(form::kClientWidth, app.layout_dpi),
                      Pixels(form::kClientHeight, app.layout_dpi));
  }
  gtk_widget_queue_draw(app.layout);
}

// The texts are measured again after every update of their style, not only
// when a setting names a new font: a theme's transitions take a font, a border
// or a padding to its new value over several frames, and only the last
// measurement is the one a fresh start makes.
gboolean LayOutAgain(gpointer data) {
  auto& app = *static_cast<App*>(data);
  app.layout_again = 0;
  const gtk::Measurement measured = gtk::Measure(app.widgets);
  if (!(measured == app.measured) || gtk_widget_get_scale_factor(app.window) != app.scale_factor) {
    LayOut(app, measured);
  }
  return G_SOURCE_REMOVE;
}

// A text's style is updated once a change of the desktop's font or text scale
// has reached it (and on every change of its state, which changes nothing
// here); the texts are looked at once all of them have been updated.
void OnDisplayChanged(gpointer data) {
  auto& app = *static_cast<App*>(data);
  if (app.layout_again == 0) app.layout_again = g_idle_add(LayOutAgain, &app);
}

void OnStyleUpdated(GtkWidget* /*widget*/, gpointer data) { OnDisplayChanged(data); }

void OnScaleFactor(GObject* /*window*/, GParamSpec* /*property*/, gpointer data) {
  OnDisplayChanged(data);
}

void FollowDisplayChanges(App& app) {
  for (GtkWidget* widget : app.widgets) {
    if (widget != nullptr) {
      g_signal_connect(widget, "style-updated", G_CALLBACK(OnStyleUpdated), &app);
    }
  }
  g_signal_connect(app.window, "notify::scale-factor", G_CALLBACK(OnScaleFactor), &app);
  g_signal_connect(app.layout, "size-allocate", G_CALLBACK(OnAllocated), &app);
}

// Nothing may reach the program's state once the window has gone.
void OnDestroy(GtkWidget* /*window*/, gpointer data) {
  auto& app = *static_cast<App*>(data);
  if (app.layout_again != 0) g_source_remove(app.layout_again);
  app.layout_again = 0;
  gtk_main_quit();
}

void BuildWindow(App& app) {
  app.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(app.window), std::string(form::kCaption).c_str());
  g_signal_connect(app.window, "destroy", G_CALLBACK(OnDestroy), &app);
  g_signal_connect(app.window, "draw", G_CALLBACK(OnFirstDraw), nullptr);
  MakeControls(app);
  // A GtkLayout, unlike a GtkFixed, asks no room for its children, so the
  // window opens at the described size.
  app.layout = gtk_layout_new(nullptr, nullptr);
  g_signal_connect(app.layout, "draw", G_CALLBACK(PaintBackground), &app);
  gtk_container_add(GTK_CONTAINER(app.window), app.layout);
  LayOut(app, gtk::Measure(app.widgets));
  gtk_window_set_default_size(GTK_WINDOW(app.window), Pixels(form::kClientWidth, app.layout_dpi),
                              Pixels(form::kClientHeight, app.layout_dpi));
  gtk::SetFocusOrder(GTK_CONTAINER(app.layout), app.widgets);
  FollowDisplayChanges(app);
}

// With 0, 1 or 2 closed, GTK's own descriptors would take those numbers, and
// a warning meant for standard error would be written into one of them.
void ReopenMissingStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, since those below are open.
    if (open("/dev/null", O_RDWR) != fd) return;
  }
}

}  // namespace

int main() {
  ReopenMissingStandardStreams();
  // The application id names the window for the window system (WM_CLASS, the
  // Wayland app id), so that docks tie it to its desktop entry.
  g_set_prgname(QUORVEL_APP_ID);
  // No arguments are handed over: neither Quorvel nor GTK reads the command line.
  gtk_init(nullptr, nullptr);
  gdk_set_program_class(QUORVEL_APP_ID);
  gtk::ApplyStyle();
  App app;
  BuildWindow(app);
  gtk_widget_show_all(app.window);
  gtk_main();
  return app.exit_status;
}
