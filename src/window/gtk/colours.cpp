/*
 * Turns the form's colour roles into the GTK theme's colours by two routes that share one switch
 * of names: style rules that refer to a colour as @name, which GTK resolves itself, and a direct
 * lookup through a widget's style context.
 */
#include "window/gtk/colours.h"

#include <string>

namespace quorvel::gtk {
namespace {

using form::SystemColour;

// The pairs stay pairs: what Windows draws together, text on its ground, GTK
// draws in colours its theme makes legible together. kNone is never looked up.
const char* ThemeColourName(SystemColour role) {
  switch (role) {
    case SystemColour::kButtonText:
    case SystemColour::kWindowText:
      return "theme_text_color";
    case SystemColour::kButtonFace:
      return "theme_bg_color";
    case SystemColour::kWindowBackground:
      return "theme_base_color";
    case SystemColour::kNone:
      break;
  }
  return nullptr;
}

}  // namespace

std::string ColourRules() {
  std::string rules;
  for (const form::Control& control : form::kControls) {
    std::string declarations;
    // ThemeColourName() returns nullptr for kNone, which must not be appended to a string.
    if (control.text_colour != SystemColour::kNone) {
      declarations += std::string(" color: @") + ThemeColourName(control.text_colour) + ";";
    }
    if (control.background != SystemColour::kNone) {
      declarations +=
          std::string(" background-color: @") + ThemeColourName(control.background) + ";";
    }
    if (!declarations.empty()) {
      // The selector matches the widget name MakeControl() sets. A control x with kButtonText on
      // kButtonFace gives "#x { color: @theme_text_color; background-color: @theme_bg_color; }".
      rules += "#" + std::string(control.name) + " {" + declarations + " }\n";
    }
  }
  return rules;
}

GdkRGBA ThemeColour(GtkWidget* widget, form::SystemColour role) {
  // Zeroed, so a role without a theme colour comes back as transparent black after the warning.
  GdkRGBA colour{};
  const char* name = ThemeColourName(role);
  if (name == nullptr ||
      !gtk_style_context_lookup_color(gtk_widget_get_style_context(widget), name, &colour)) {
    g_warning("the theme names no colour for %s", name != nullptr ? name : "no role");
  }
  return colour;
}

}  // namespace quorvel::gtk
