// The GTK front end: the entry, which builds the described window, and GTK's loop.
#include <gtk/gtk.h>

#include "identity.h"
#include "posix/standard_streams.h"
#include "window/gtk/arguments.h"
#include "window/gtk/controls.h"
#include "window/gtk/main_window.h"

int main(int argc, char** argv) {
  // With 0, 1 or 2 closed, GTK's own descriptors would take those numbers, and
  // a warning meant for standard error would be written into one of them.
  quorvel::posix::HoldClosedStandardStreams();
  // The application id names the window for the window system (WM_CLASS, the
  // Wayland app id), so that docks tie it to its desktop entry.
  g_set_prgname(QUORVEL_APP_ID);
  // GTK takes its own options (--display) without opening a display, so the
  // help needs none; what is left is Quorvel's.
  gtk_parse_args(&argc, &argv);
  if (const auto answered = quorvel::gtk::AnswerArguments(argc, argv)) return *answered;
  gtk_init(nullptr, nullptr);
  gdk_set_program_class(QUORVEL_APP_ID);
  quorvel::gtk::ApplyStyle();
  quorvel::gtk::MainWindow main_window;
  quorvel::gtk::CreateMainWindow(main_window);
  gtk_widget_show_all(main_window.window);
  gtk_main();
  return main_window.exit_status;
}
