#include "window/gtk/layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace quorvel::gtk {
namespace {

using form::ControlKind;
using form::PixelSize;
using form::TextNeed;

// The style rule that pads a field below its text.
constexpr const char* kPaddingRule = "quorvel-padding-rule";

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

// As the style has it now, which is what the field's height was measured
// with: the padding last asked for reaches the style only once GTK has
// updated it, and taking that one would count a change twice or not at all.
int PaddingBelow(GtkWidget* field) {
  GtkStyleContext* style = gtk_widget_get_style_context(field);
  GtkBorder padding{};
  gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &padding);
  return padding.bottom;
}

// The field's own height holds the font's ascent and descent with its padding,
// less what pads it below the text; its width holds no text (width-chars 0),
// so the sentence is measured.
PixelSize FieldNeed(GtkWidget* field) {
  PangoRectangle logical{};
  pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(field)), nullptr, &logical);
  const GtkBorder frame = PaddingAndBorder(field);
  int height = 0;
  gtk_widget_get_preferred_height(field, &height, nullptr);
  return {logical.width + frame.left + frame.right, height - PaddingBelow(field)};
}

// A button asks for its caption's extent plus its padding and border, which
// the style rules set wide enough to keep the caption clear of the focus ring.
PixelSize ButtonNeed(GtkWidget* button) {
  PixelSize need{};
  gtk_widget_get_preferred_width(button, nullptr, &need.width);
  gtk_widget_get_preferred_height(button, nullptr, &need.height);
  return need;
}

PixelSize TextNeedOf(ControlKind kind, GtkWidget* widget) {
  switch (kind) {
    case ControlKind::kTextField:
      return FieldNeed(widget);
    case ControlKind::kPushButton:
      return ButtonNeed(widget);
    case ControlKind::kPicture:
      break;
  }
  return {};
}

// GTK centres a field's text in what its padding leaves; padding the bottom
// by the rest of the field leaves room for exactly one line, at the top.
void PutTextAtTop(GtkWidget* field, int height, int need) {
  const int below = std::max(0, height - need);
  auto* rule = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(field), kPaddingRule));
  if (rule == nullptr) {
    rule = gtk_css_provider_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(field), GTK_STYLE_PROVIDER(rule),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    g_object_set_data_full(G_OBJECT(field), kPaddingRule, rule, g_object_unref);
  }
  const std::string css = "entry { padding-bottom: " + std::to_string(below) + "px; }";
  gtk_css_provider_load_from_data(rule, css.c_str(), -1, nullptr);
}

}  // namespace

int DisplayDpi(GtkWidget* widget) {
  const double resolution = gdk_screen_get_resolution(gtk_widget_get_screen(widget));
  // A screen that reports none is taken at Pango's own default.
  return resolution > 0 ? static_cast<int>(std::lround(resolution)) : form::kReferenceDpi;
}

PixelSize Measurement::NeedOf(const form::Control& control) const {
  const auto* need = std::find_if(needs.begin(), needs.end(),
                                  [&control](const TextNeed& n) { return n.control == &control; });
  return need != needs.end() ? need->size : PixelSize{};
}

bool Measurement::operator==(const Measurement& other) const {
  return display_dpi == other.display_dpi &&
         std::equal(needs.begin(), needs.end(), other.needs.begin(),
                    [](const TextNeed& a, const TextNeed& b) {
                      return a.control == b.control && a.size.width == b.size.width &&
                             a.size.height == b.size.height;
                    });
}

Measurement Measure(const FormWidgets& widgets) {
  Measurement measurement;
  std::size_t count = 0;
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const form::Control& control = form::kControls[i];
    if (!form::IsTextControl(control.kind)) continue;
    // The size it was given would count as a size it asks for.
    int width = 0;
    int height = 0;
    gtk_widget_get_size_request(widgets[i], &width, &height);
    gtk_widget_set_size_request(widgets[i], -1, -1);
    measurement.needs[count++] = {.control = &control,
                                  .size = TextNeedOf(control.kind, widgets[i])};
    gtk_widget_set_size_request(widgets[i], width, height);
    measurement.display_dpi = DisplayDpi(widgets[i]);
  }
  return measurement;
}

void PlaceControls(GtkLayout* layout, const FormWidgets& widgets, const Measurement& measurement) {
  const int layout_dpi = measurement.LayoutDpi();
  const auto pixels = [layout_dpi](int twips) { return form::TwipsToPixels(twips, layout_dpi); };
  // A layout draws its children in the order they were put in: from the back.
  for (std::size_t i = widgets.size(); i-- > 0;) {
    const form::Control& control = form::kControls[i];
    if (widgets[i] == nullptr) continue;
    const form::TwipRect& bounds = control.bounds;
    if (control.kind == ControlKind::kTextField) {
      PutTextAtTop(widgets[i], pixels(bounds.height), measurement.NeedOf(control).height);
    }
    gtk_widget_set_size_request(widgets[i], pixels(bounds.width), pixels(bounds.height));
    if (gtk_widget_get_parent(widgets[i]) == GTK_WIDGET(layout)) {
      gtk_layout_move(layout, widgets[i], pixels(bounds.left), pixels(bounds.top));
    } else {
      gtk_layout_put(layout, widgets[i], pixels(bounds.left), pixels(bounds.top));
    }
  }
}

}  // namespace quorvel::gtk
