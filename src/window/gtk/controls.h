// The form's text controls as GTK widgets: each kind's widget, the room its
// text needs, the style rules that fit it to its bounds, and the tab order
// and default button.
#pragma once

#include <gtk/gtk.h>

#include <array>

#include "window/form.h"

namespace quorvel::gtk {

// The form's widgets in the order of form::kControls; none for a picture.
using Controls = std::array<GtkWidget*, form::kControls.size()>;

struct MainWindow;

// Style rules for every control of the form: each kind's sizes, and the
// table's colours.
void ApplyStyle();

// The widget of a text control, named as in the table and shown, since GTK
// measures only what is shown; nullptr for a picture. Where the control has
// an action, `pressed` runs it, with `data`.
GtkWidget* MakeControl(const form::Control& control, GCallback pressed, gpointer data);

// What the control's text takes in its font, with the padding, border and
// focus ring the theme keeps, asked with no size request set.
form::PixelSize TextNeedOf(const form::Control& control, GtkWidget* widget);

// The widget at the control's size in a layout at `layout_dpi`, its text
// fitted to it from what the text was measured to need.
void SizeControl(const form::Control& control, GtkWidget* widget, int layout_dpi,
                 form::PixelSize need);

// The form's entry for a control's widget.
const form::Control& ControlOf(const MainWindow& main_window, GtkWidget* widget);

// Tab in rising tab_index, the default button, and the focus on the first tab
// stop; the widgets are in `container` already.
void SetFocusOrder(GtkContainer* container, const Controls& controls);

}  // namespace quorvel::gtk
