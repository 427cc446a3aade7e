// The described window as GTK builds it: its state, its events, and the one
// error box that ends it.
#pragma once

#include <gtk/gtk.h>

#include "report/failure_report.h"
#include "window/gtk/controls.h"
#include "window/gtk/layout.h"
#include "window/gtk/pictures.h"

namespace quorvel::gtk {

struct MainWindow {
  GtkWidget* window = nullptr;
  GtkWidget* layout = nullptr;  // the client area, which holds the controls
  Controls controls{};
  Pictures pictures;
  Measurement measured;  // what the layout was made for
  int scale_factor = 0;
  int layout_dpi = 0;
  bool resizing = false;   // asked for the layout's size, not yet given it
  guint layout_again = 0;  // the pending look at a change of the display, if any
  int exit_status = 0;
};

// The window with its controls, laid out and following the display; not yet shown.
void CreateMainWindow(MainWindow& main_window);

// Shows the box owned by the window, then closes the window, which ends the
// program with status 1.
void ReportAndEnd(MainWindow& main_window, const FailureReport& box);

}  // namespace quorvel::gtk
