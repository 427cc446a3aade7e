// The GTK window's layout: the DPI it is drawn at, from its texts in their
// real fonts, its controls placed at that DPI, and the layout again when the
// desktop's fonts, text scale, theme or scale factor change.
#pragma once

#include <array>

#include "window/form.h"
#include "window/gtk/controls.h"

namespace quorvel::gtk {

// What the texts need, each in its font and the frame its style gives it,
// with the padding, border and focus ring the theme keeps, and the display's
// DPI they were measured at.
struct Measurement {
  int display_dpi = 0;
  std::array<form::TextNeed, form::kTextControlCount> needs{};

  // The DPI at which every text fits its control.
  [[nodiscard]] int LayoutDpi() const { return form::LayoutDpi(display_dpi, needs); }
  [[nodiscard]] form::PixelSize NeedOf(const form::Control& control) const;
  [[nodiscard]] bool operator==(const Measurement& other) const;
};

struct MainWindow;

// At the DPI the texts need as they are measured now. A window still at its
// layout's size takes the new layout's; one the user has sized keeps its size.
void LayOut(MainWindow& main_window);

// Lays out again whenever the texts' measurement or the scale factor changes.
void FollowDisplayChanges(MainWindow& main_window);

// Drops a pending layout; nothing may reach the window once it has gone.
void StopFollowingDisplayChanges(MainWindow& main_window);

}  // namespace quorvel::gtk
