#include "window/gtk/controls.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "window/gtk/colours.h"
#include "window/gtk/main_window.h"

namespace quorvel::gtk {
namespace {

using form::Control;
using form::ControlKind;
using form::PixelSize;

// The style class of the form's own controls, which the kinds' rules go by.
constexpr const char* kControlClass = "form-control";

// The style rule that pads a field below its text.
constexpr const char* kPaddingRule = "quorvel-padding-rule";

// Enter in a field presses the window's default button, as on Windows. The
// entry's own activation is not used: GTK also runs it for a space there.
gboolean OnFieldKey(GtkWidget* field, GdkEventKey* event, gpointer /*data*/) {
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return gtk_window_activate_default(GTK_WINDOW(gtk_widget_get_toplevel(field)));
    default:
      return FALSE;
  }
}

GtkWidget* MakeField(const std::string& text) {
  GtkWidget* field = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(field), text.c_str());
  gtk_entry_set_has_frame(GTK_ENTRY(field), FALSE);
  gtk_entry_set_width_chars(GTK_ENTRY(field), 0);
  // A hint, never read: it may be selected and copied, not edited.
  gtk_editable_set_editable(GTK_EDITABLE(field), FALSE);
  g_signal_connect(field, "key-press-event", G_CALLBACK(OnFieldKey), nullptr);
  return field;
}

GtkWidget* MakeButton(const std::string& caption) {
  return gtk_button_new_with_label(caption.c_str());
}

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
// its style rule sets wide enough to keep the caption clear of the focus ring.
PixelSize ButtonNeed(GtkWidget* button) {
  PixelSize need{};
  gtk_widget_get_preferred_width(button, nullptr, &need.width);
  gtk_widget_get_preferred_height(button, nullptr, &need.height);
  return need;
}

// GTK centres a field's text in what its padding leaves; padding the bottom
// by the rest of the field leaves room for exactly one line, at the top, as a
// single-line field shows it on the home platform.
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

// Everything about a kind of control that GTK needs; a picture has none of it.
struct Kind {
  GtkWidget* (*make)(const std::string& text) = nullptr;
  // The theme's minimum sizes would outgrow the described geometry.
  const char* style_rule = nullptr;
  PixelSize (*need)(GtkWidget* widget) = nullptr;
  // Fits its text to the height it is given, from what the text was measured to need.
  void (*fit)(GtkWidget* widget, int height, int need) = nullptr;
  const char* pressed_signal = nullptr;  // runs the control's action
};

// A button's padding keeps its caption clear of its border and focus ring; a
// field has no border, as on the home platform.
constexpr Kind kField{.make = MakeField,
                      .style_rule =
                          "entry.form-control { min-height: 0; padding: 1px 2px 0; border: none; "
                          "border-radius: 0; box-shadow: none; }\n",
                      .need = FieldNeed,
                      .fit = PutTextAtTop};
constexpr Kind kButton{.make = MakeButton,
                       .style_rule =
                           "button.form-control { min-width: 0; min-height: 0; padding: 3px 5px; "
                           "outline-width: 1px; outline-offset: -3px; }\n",
                       .need = ButtonNeed,
                       .pressed_signal = "clicked"};
constexpr Kind kNoControl{};

const Kind& KindOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kTextField:
      return kField;
    case ControlKind::kPushButton:
      return kButton;
    case ControlKind::kPicture:
      break;
  }
  return kNoControl;
}

// Each kind's rule once, however many controls it has.
std::string KindRules() {
  std::string rules;
  for (const Control& control : form::kControls) {
    const char* rule = KindOf(control.kind).style_rule;
    if (rule != nullptr && rules.find(rule) == std::string::npos) rules += rule;
  }
  return rules;
}

// GTK 3's own way to set the order; deprecated only with GTK 4 in view.
void SetFocusChain(GtkContainer* container, GList* chain) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_container_set_focus_chain(container, chain);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

void ApplyStyle() {
  const std::string rules = KindRules() + ColourRules();
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, rules.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

GtkWidget* MakeControl(const Control& control, GCallback pressed, gpointer data) {
  const Kind& kind = KindOf(control.kind);
  if (kind.make == nullptr) return nullptr;
  GtkWidget* widget = kind.make(std::string(control.text));
  gtk_widget_set_name(widget, std::string(control.name).c_str());
  gtk_style_context_add_class(gtk_widget_get_style_context(widget), kControlClass);
  if (control.action != form::Action::kNone && kind.pressed_signal != nullptr) {
    g_signal_connect(widget, kind.pressed_signal, pressed, data);
  }
  gtk_widget_show_all(widget);
  return widget;
}

PixelSize TextNeedOf(const Control& control, GtkWidget* widget) {
  const Kind& kind = KindOf(control.kind);
  return kind.need != nullptr ? kind.need(widget) : PixelSize{};
}

void SizeControl(const Control& control, GtkWidget* widget, int layout_dpi, PixelSize need) {
  const auto pixels = [layout_dpi](int twips) { return form::TwipsToPixels(twips, layout_dpi); };
  const int height = pixels(control.bounds.height);
  const Kind& kind = KindOf(control.kind);
  if (kind.fit != nullptr) kind.fit(widget, height, need.height);
  gtk_widget_set_size_request(widget, pixels(control.bounds.width), height);
}

const Control& ControlOf(const MainWindow& main_window, GtkWidget* widget) {
  const auto& controls = main_window.controls;
  const auto* const found = std::find(controls.begin(), controls.end(), widget);
  return form::kControls.at(static_cast<std::size_t>(found - controls.begin()));
}

void SetFocusOrder(GtkContainer* container, const Controls& controls) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (form::kControls[i].is_default) {
      gtk_widget_set_can_default(controls[i], TRUE);
      gtk_widget_grab_default(controls[i]);
    }
  }
  GList* chain = nullptr;
  for (std::size_t n = 0; n < form::kTabStopCount; ++n) {
    chain = g_list_append(chain, controls[form::kTabOrder[n]]);
  }
  SetFocusChain(container, chain);
  g_list_free(chain);
  if (form::kTabStopCount > 0) gtk_widget_grab_focus(controls[form::kTabOrder[0]]);
}

}  // namespace quorvel::gtk
