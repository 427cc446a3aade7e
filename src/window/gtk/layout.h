// The GTK window's layout: the DPI it is drawn at, from its texts in their
// real fonts, its controls placed at that DPI, and the layout again when the
// desktop's fonts, text scale or scale factor change.
#pragma once

#include "window/gtk/main_window.h"

namespace quorvel::gtk {

// At the DPI the texts need in the fonts they have now. A window still at its
// layout's size takes the new layout's; one the user has sized keeps its size.
void LayOut(MainWindow& main_window);

// Lays out again whenever what the layout depends on changes.
void FollowDisplayChanges(MainWindow& main_window);

// Drops a pending layout; nothing may reach the window once it has gone.
void StopFollowingDisplayChanges(MainWindow& main_window);

}  // namespace quorvel::gtk
