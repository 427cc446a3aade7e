#include "window/gtk/layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "window/form.h"

namespace quorvel::gtk {
namespace {

using form::ControlKind;
using form::PixelSize;
using form::TextNeed;

GtkBorder PaddingAndBorder(GtkWidget* widget) {
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  const GtkStateFlags state = gtk_style_context_get_state(style);
  GtkBorder padding{};
  GtkBorder border{};
  gtk_style_context_get_padding(style, state, &padding);
  gtk_style_context_get_border(style, state, &border);
  return {.left = static_cast<gint16>(padding.left + border.left),
          .right = static_cast<gint16>(padding.right + border.right),
          .top = static_cast<gint16>(padding.top + border.top),
          .bottom = static_cast<gint16>(padding.bottom + border.bottom)};
}

// The field's own height already holds the font's ascent and descent with its
// padding; its width holds no text (width-chars 0), so the sentence is measured.
PixelSize HintNeed(GtkWidget* hint) {
  PangoRectangle logical{};
  pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(hint)), nullptr, &logical);
  const GtkBorder frame = PaddingAndBorder(hint);
  int height = 0;
  gtk_widget_get_preferred_height(hint, &height, nullptr);
  return {logical.width + frame.left + frame.right, height};
}

// A button asks for its caption's extent plus its padding and border, which
// the style sheet sets wide enough to keep the caption clear of the focus ring.
PixelSize ButtonNeed(GtkWidget* button) {
  PixelSize need{};
  gtk_widget_get_preferred_width(button, nullptr, &need.width);
  gtk_widget_get_preferred_height(button, nullptr, &need.height);
  return need;
}

}  // namespace

int DisplayDpi(GtkWidget* widget) {
  const double resolution = gdk_screen_get_resolution(gtk_widget_get_screen(widget));
  // A screen that reports none is taken at Pango's own default.
  return resolution > 0 ? static_cast<int>(std::lround(resolution)) : form::kReferenceDpi;
}

int MeasureLayoutDpi(GtkWidget* hint, GtkWidget* button) {
  const std::array needs = {
      TextNeed{.control = &form::ControlOfKind(ControlKind::kTextField), .size = HintNeed(hint)},
      TextNeed{.control = &form::ControlOfKind(ControlKind::kPushButton),
               .size = ButtonNeed(button)},
  };
  return form::LayoutDpi(DisplayDpi(hint), needs);
}

void PutHintAtTop(GtkWidget* hint, int height) {
  int text_height = 0;
  gtk_widget_get_preferred_height(hint, &text_height, nullptr);
  const int below = std::max(0, height - text_height);
  // GTK centres a field's text in what its padding leaves; padding the bottom
  // by the rest of the field leaves room for exactly one line, at the top.
  const std::string css = "entry { padding-bottom: " + std::to_string(below) + "px; }";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(hint), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  g_object_unref(provider);
}

}  // namespace quorvel::gtk
