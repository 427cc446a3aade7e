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
  gtk::FormWidgets widgets{};
  int exit_status = 0;
};

// GTK's logical pixels already carry the display's scale factor.
int Pixels(int twips, int layout_dpi) { return form::TwipsToPixels(twips, layout_dpi); }

void ReportAndEnd(App& app, const quorvel::ErrorBox& box) {
  gtk::ShowErrorBox(app.window, box);
  app.exit_status = 1;
  gtk_widget_destroy(app.window);
}

// The one callback of the program's own, and so the edge that every failure
// reaches: reported once, then the program ends.
void OnClearClicked(GtkButton* /*button*/, gpointer data) {
  std::optional<quorvel::ErrorBox> box;
  try {
    box = quorvel::ClearBanListOrReport(gtk::kShowable);
  } catch (...) {
    box = quorvel::UnexpectedErrorBox(gtk::kShowable);
  }
  if (box) ReportAndEnd(*static_cast<App*>(data), *box);
}

// A described picture is an image with a name; ATK has no way to drop a child
// from the tree, so decoration takes the role clients are to pass over.
void DescribePicture(GtkWidget* picture, const std::string& text) {
  AtkObject* accessible = gtk_widget_get_accessible(picture);
  if (text.empty()) {
    atk_object_set_role(accessible, ATK_ROLE_REDUNDANT_OBJECT);
    return;
  }
  atk_object_set_role(accessible, ATK_ROLE_IMAGE);
  atk_object_set_name(accessible, text.c_str());
}

// The texts come first: their fonts decide the DPI the whole window is laid out at.
int MakeControls(App& app) {
  for (std::size_t i = 0; i < form::kControls.size(); ++i) {
    const form::Control& control = form::kControls[i];
    app.widgets[i] = gtk::MakeTextControl(control);
    if (control.kind == ControlKind::kPushButton) {
      g_signal_connect(app.widgets[i], "clicked", G_CALLBACK(OnClearClicked), &app);
    }
  }
  const int dpi = gtk::MeasureLayoutDpi(app.widgets);
  for (std::size_t i = 0; i < form::kControls.size(); ++i) {
    const form::Control& control = form::kControls[i];
    if (control.kind != ControlKind::kPicture) continue;
    app.widgets[i] = gtk::MakePictureArea(control.picture, dpi);
    DescribePicture(app.widgets[i], std::string(control.text));
  }
  return dpi;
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

// The window's own colour, under the pictures and wherever they leave room.
gboolean PaintBackground(GtkWidget* layout, cairo_t* cairo, gpointer /*data*/) {
  if (!gtk_cairo_should_draw_window(cairo, gtk_layout_get_bin_window(GTK_LAYOUT(layout)))) {
    return FALSE;
  }
  const GdkRGBA colour = gtk::ThemeColour(layout, form::kBackground);
  gdk_cairo_set_source_rgba(cairo, &colour);
  cairo_paint(cairo);
  return FALSE;
}

void BuildWindow(App& app) {
  app.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(app.window), std::string(form::kCaption).c_str());
  g_signal_connect(app.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(app.window, "draw", G_CALLBACK(OnFirstDraw), nullptr);
  const int dpi = MakeControls(app);
  gtk_window_set_default_size(GTK_WINDOW(app.window), Pixels(form::kClientWidth, dpi),
                              Pixels(form::kClientHeight, dpi));
  // A GtkLayout, unlike a GtkFixed, asks no room for its children, so the
  // window opens at the described size.
  app.layout = gtk_layout_new(nullptr, nullptr);
  g_signal_connect(app.layout, "draw", G_CALLBACK(PaintBackground), nullptr);
  gtk_container_add(GTK_CONTAINER(app.window), app.layout);
  gtk::PlaceControls(GTK_LAYOUT(app.layout), app.widgets, dpi);
  gtk::SetFocusOrder(GTK_CONTAINER(app.layout), app.widgets);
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
