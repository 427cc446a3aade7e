// The DPI the GTK window is laid out at, from its texts in their real fonts.
#pragma once

#include <gtk/gtk.h>

namespace quorvel::gtk {

// The font resolution GTK reports (Xft.dpi, GDK_DPI_SCALE), in logical pixels.
int DisplayDpi(GtkWidget* widget);

// The layout DPI at which the hint's sentence and the button's caption fit
// their controls, with the padding, border and focus ring the theme keeps.
int MeasureLayoutDpi(GtkWidget* hint, GtkWidget* button);

// Pads the hint's field below its text, so the text sits at the top of a field
// `height` pixels tall, as a single-line field shows it on the home platform.
void PutHintAtTop(GtkWidget* hint, int height);

}  // namespace quorvel::gtk
