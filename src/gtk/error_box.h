// The error box as a GTK dialog.
#pragma once

#include <gtk/gtk.h>

#include "report/failure_report.h"

namespace quorvel::gtk {

// How GTK shows the system's texts: messages in UTF-8, file names as GLib shows them.
extern const TextConversion kShowable;

// Shows the box owned by `window` and modal, and returns when it is closed.
void ShowErrorBox(GtkWidget* window, const FailureReport& box);

}  // namespace quorvel::gtk
