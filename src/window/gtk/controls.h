// The form's text controls as GTK widgets, with its tab order and default button.
#pragma once

#include <gtk/gtk.h>

#include "window/form.h"
#include "window/gtk/layout.h"

namespace quorvel::gtk {

// The widget of a text control, named as in the table and shown, since GTK
// measures only what is shown.
GtkWidget* MakeTextControl(const form::Control& control);

// Tab in rising tab_index, the default button, and the focus on the first tab
// stop; the widgets are in `container` already.
void SetFocusOrder(GtkContainer* container, const FormWidgets& widgets);

}  // namespace quorvel::gtk
