// The window's looks in GTK's terms: the theme's named colours for the form's
// colour roles, and the style rules that fit the controls to their bounds.
#pragma once

#include <gtk/gtk.h>

#include "window/form.h"

namespace quorvel::gtk {

// The style class of the form's own controls, which its style rules go by.
inline constexpr const char* kControlClass = "form-control";

// Style rules for every control of the form, from the table's colours.
void ApplyStyle();

// The theme's colour that plays the role, as the widget's theme gives it.
GdkRGBA ThemeColour(GtkWidget* widget, form::SystemColour role);

}  // namespace quorvel::gtk
