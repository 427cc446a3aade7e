// The GTK window's layout: the DPI it is drawn at, from its texts in their
// real fonts, and its controls placed at that DPI.
#pragma once

#include <gtk/gtk.h>

#include <array>

#include "window/form.h"

namespace quorvel::gtk {

// The form's widgets in the order of form::kControls; none for a picture.
using FormWidgets = std::array<GtkWidget*, form::kControls.size()>;

// The font resolution GTK reports (Xft.dpi, GDK_DPI_SCALE), in logical pixels.
int DisplayDpi(GtkWidget* widget);

// The layout DPI at which every text control's text fits its control, with
// the padding, border and focus ring the theme keeps.
int MeasureLayoutDpi(const FormWidgets& widgets);

// Every widget at its place and size in a layout at `layout_dpi`; a field's
// text at the top of the field, as a single-line field shows it on the home
// platform.
void PlaceControls(GtkLayout* layout, const FormWidgets& widgets, int layout_dpi);

}  // namespace quorvel::gtk
