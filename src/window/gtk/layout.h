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

// The texts as GTK holds them now; the widgets keep the sizes they were given.
Measurement Measure(const FormWidgets& widgets);

// Every widget at its place and size in the layout the measurement needs; a
// field's text at the top of the field, as a single-line field shows it on
// the home platform.
void PlaceControls(GtkLayout* layout, const FormWidgets& widgets, const Measurement& measurement);

}  // namespace quorvel::gtk
