// The picture areas of the GTK window, drawn sharp at the widget's scale factor.
#pragma once

#include <gtk/gtk.h>

#include "window/form.h"

namespace quorvel::gtk {

// A picture area of the given logical size in a window laid out at `layout_dpi`.
GtkWidget* MakePictureArea(form::Picture picture, int layout_dpi);

// The title-bar icon in every size bundled.
void SetWindowIcons(GtkWindow* window);

}  // namespace quorvel::gtk
