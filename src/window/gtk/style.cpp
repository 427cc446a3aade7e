#include "window/gtk/style.h"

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

// The theme's minimum sizes would outgrow the described geometry. A button's
// padding keeps its caption clear of its border and focus ring; a field has
// no border, as on the home platform.
constexpr const char* kKindRules = R"(
button.form-control { min-width: 0; min-height: 0; padding: 3px 5px; outline-width: 1px;
                      outline-offset: -3px; }
entry.form-control { min-height: 0; padding: 1px 2px 0; border: none; border-radius: 0;
                     box-shadow: none; }
)";

std::string ColourRules() {
  std::string rules;
  for (const form::Control& control : form::kControls) {
    std::string declarations;
    if (control.text_colour != SystemColour::kNone) {
      declarations += std::string(" color: @") + ThemeColourName(control.text_colour) + ";";
    }
    if (control.background != SystemColour::kNone) {
      declarations +=
          std::string(" background-color: @") + ThemeColourName(control.background) + ";";
    }
    if (!declarations.empty()) {
      rules += "#" + std::string(control.name) + " {" + declarations + " }\n";
    }
  }
  return rules;
}

}  // namespace

void ApplyStyle() {
  const std::string rules = kKindRules + ColourRules();
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, rules.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

GdkRGBA ThemeColour(GtkWidget* widget, form::SystemColour role) {
  GdkRGBA colour{};
  const char* name = ThemeColourName(role);
  if (name == nullptr ||
      !gtk_style_context_lookup_color(gtk_widget_get_style_context(widget), name, &colour)) {
    g_warning("the theme names no colour for %s", name != nullptr ? name : "no role");
  }
  return colour;
}

}  // namespace quorvel::gtk
