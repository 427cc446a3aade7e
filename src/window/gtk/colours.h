// The form's colour roles as the theme's named colours.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "window/form.h"

namespace quorvel::gtk {

// Style rules that colour each control by the roles the table gives it.
std::string ColourRules();

// The theme's colour that plays the role, as the widget's theme gives it.
GdkRGBA ThemeColour(GtkWidget* widget, form::SystemColour role);

}  // namespace quorvel::gtk
