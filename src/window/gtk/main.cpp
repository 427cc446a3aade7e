// The GTK front end: builds the described window and runs the reset on a click.
#include <fcntl.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "window/error_box.h"
#include "window/form.h"
#include "window/gtk/layout.h"
#include "window/gtk/pictures.h"

namespace {

using quorvel::form::Control;
using quorvel::form::ControlKind;

// GTK's logical pixels already carry the display's scale factor.
int Pixels(int twips, int layout_dpi) { return quorvel::form::TwipsToPixels(twips, layout_dpi); }

// The theme's minimum sizes would outgrow the described geometry. The button's
// padding keeps its caption clear of its border and focus ring; the hint has
// no border and shows the theme's text on the theme's field colour, legible
// over the white backdrop in dark and high-contrast themes too.
constexpr const char* kCss = R"(
#Command1 { min-width: 0; min-height: 0; padding: 3px 5px; outline-width: 1px; outline-offset: -3px; }
#Text1 { min-height: 0; padding: 1px 2px 0; border: none; border-radius: 0; box-shadow: none;
         background-color: @theme_base_color; color: @theme_text_color; }
)";

struct App {
  GtkWidget* window = nullptr;
  int exit_status = 0;
};

void ApplyCss() {
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

// A described picture is an image with a name; ATK has no way to drop a child
// from the tree, so decoration takes the role clients are to pass over.
void DescribePicture(GtkWidget* picture, const std::string& text) {
  AtkObject* accessible = gtk_widget_get_accessible(picture);
  if (text.empty()) {
    atk_object_set_role(accessible, ATK_ROLE_REDUNDANT_OBJECT);
    return;
  }
  atk_object_set_role(accessible, ATK_ROLE_IMAGE);
  atk_object_set_name(accessible, text.c_str());
}

// Enter in the hint presses the window's default button, as on Windows. The
// entry's own activation is not used: GTK also runs it for a space there.
gboolean OnHintKey(GtkWidget* hint, GdkEventKey* event, gpointer /*data*/) {
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return gtk_window_activate_default(GTK_WINDOW(gtk_widget_get_toplevel(hint)));
    default:
      return FALSE;
  }
}

GtkWidget* MakeTextControl(const Control& control) {
  const std::string text(control.text);
  GtkWidget* widget = nullptr;
  if (control.kind == ControlKind::kTextField) {
    widget = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(widget), text.c_str());
    gtk_entry_set_has_frame(GTK_ENTRY(widget), FALSE);
    gtk_entry_set_width_chars(GTK_ENTRY(widget), 0);
    // A hint, never read: it may be selected and copied, not edited.
    gtk_editable_set_editable(GTK_EDITABLE(widget), FALSE);
    g_signal_connect(widget, "key-press-event", G_CALLBACK(OnHintKey), nullptr);
  } else {
    widget = gtk_button_new_with_label(text.c_str());
  }
  gtk_widget_set_name(widget, std::string(control.name).c_str());
  gtk_widget_show_all(widget);  // GTK measures only what is shown
  return widget;
}

using GlibText = std::unique_ptr<char, decltype(&g_free)>;

// System messages come in the locale's charset; GTK shows only UTF-8.
std::string LocaleToUtf8(const std::string& text) {
  const GlibText converted(g_locale_to_utf8(text.c_str(), -1, nullptr, nullptr, nullptr), &g_free);
  if (converted) return converted.get();
  return GlibText(g_utf8_make_valid(text.c_str(), -1), &g_free).get();
}

// File names are bytes in any encoding; this is GLib's form for showing them.
std::string DisplayName(const std::string& path) {
  return GlibText(g_filename_display_name(path.c_str()), &g_free).get();
}

constexpr quorvel::TextConversion kShowable{.system_text = LocaleToUtf8, .path = DisplayName};

// A long path has no spaces to wrap at; without breaking inside words it
// would widen the box past the screen.
void WrapAnywhere(GtkWidget* dialog) {
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  GList* labels = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* item = labels; item != nullptr; item = item->next) {
    if (!GTK_IS_LABEL(item->data)) continue;
    gtk_label_set_line_wrap(GTK_LABEL(item->data), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(item->data), PANGO_WRAP_WORD_CHAR);
  }
  g_list_free(labels);
}

// Shown owned by the window and modal; the program then ends with status 1.
void ReportAndEnd(App& app, const quorvel::ErrorBox& box) {
  GtkWidget* dialog = gtk_message_dialog_new(
      GTK_WINDOW(app.window),
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", box.headline.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                           quorvel::Body(box).c_str());
  WrapAnywhere(dialog);
  gtk_window_set_title(GTK_WINDOW(dialog), box.title.c_str());
  // A screen reader announces the alert by its name, GTK's bare "Error" else.
  atk_object_set_name(gtk_widget_get_accessible(dialog), box.title.c_str());
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  app.exit_status = 1;
  gtk_widget_destroy(app.window);
}

// The one callback of the program's own, and so the edge that every failure
// reaches: reported once, then the program ends.
void OnClearClicked(GtkButton* /*button*/, gpointer data) {
  std::optional<quorvel::ErrorBox> box;
  try {
    box = quorvel::ClearBanListOrReport(kShowable);
  } catch (...) {
    box = quorvel::UnexpectedErrorBox(kShowable);
  }
  if (box) ReportAndEnd(*static_cast<App*>(data), *box);
}

using Widgets = std::array<GtkWidget*, quorvel::form::kControls.size()>;

// The texts come first: their fonts decide the DPI the whole window is laid out at.
int MakeControls(Widgets& widgets) {
  const auto& controls = quorvel::form::kControls;
  GtkWidget* hint = nullptr;
  GtkWidget* button = nullptr;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind == ControlKind::kPicture) continue;
    widgets[i] = MakeTextControl(controls[i]);
    (controls[i].kind == ControlKind::kTextField ? hint : button) = widgets[i];
  }
  const int dpi = quorvel::gtk::MeasureLayoutDpi(hint, button);
  quorvel::gtk::PutHintAtTop(
      hint, Pixels(quorvel::form::ControlOfKind(ControlKind::kTextField).bounds.height, dpi));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind == ControlKind::kPicture) {
      widgets[i] = quorvel::gtk::MakePictureArea(controls[i].picture, dpi);
      DescribePicture(widgets[i], std::string(controls[i].text));
    }
  }
  return dpi;
}

gboolean SetIcons(gpointer window) {
  quorvel::gtk::SetWindowIcons(GTK_WINDOW(window));
  return G_SOURCE_REMOVE;
}

// The title bar's icons are not needed for the first paint, and decoding
// every size of them is the slowest step of start-up: they follow it.
gboolean OnFirstDraw(GtkWidget* window, cairo_t* /*cr*/, gpointer /*data*/) {
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(OnFirstDraw), nullptr);
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, SetIcons, g_object_ref(window), g_object_unref);
  return FALSE;
}

void BuildWindow(App& app) {
  app.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(app.window), std::string(quorvel::form::kCaption).c_str());
  g_signal_connect(app.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(app.window, "draw", G_CALLBACK(OnFirstDraw), nullptr);
  Widgets widgets{};
  const int dpi = MakeControls(widgets);
  gtk_window_set_default_size(GTK_WINDOW(app.window), Pixels(quorvel::form::kClientWidth, dpi),
                              Pixels(quorvel::form::kClientHeight, dpi));

  // A GtkLayout, unlike a GtkFixed, asks no room for its children, so the
  // window opens at the described size. It draws children in the order they
  // are added, so they go in from the bottom of the stack; GTK's tab order
  // follows position, which puts the button before the hint as described.
  GtkWidget* layout = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(app.window), layout);
  GtkWidget* button = nullptr;
  for (std::size_t i = widgets.size(); i-- > 0;) {
    const Control& control = quorvel::form::kControls[i];
    const quorvel::form::TwipRect& bounds = control.bounds;
    gtk_widget_set_size_request(widgets[i], Pixels(bounds.width, dpi), Pixels(bounds.height, dpi));
    gtk_layout_put(GTK_LAYOUT(layout), widgets[i], Pixels(bounds.left, dpi),
                   Pixels(bounds.top, dpi));
    if (control.kind == ControlKind::kPushButton) button = widgets[i];
  }
  g_signal_connect(button, "clicked", G_CALLBACK(OnClearClicked), &app);
  gtk_widget_set_can_default(button, TRUE);
  gtk_widget_grab_default(button);
  gtk_widget_grab_focus(button);
}

// With 0, 1 or 2 closed, GTK's own descriptors would take those numbers, and
// a warning meant for standard error would be written into one of them.
void ReopenMissingStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, since those below are open.
    if (open("/dev/null", O_RDWR) != fd) return;
  }
}

}  // namespace

int main() {
  ReopenMissingStandardStreams();
  // The application id names the window for the window system (WM_CLASS, the
  // Wayland app id), so that docks tie it to its desktop entry.
  g_set_prgname(QUORVEL_APP_ID);
  // No arguments are handed over: neither Quorvel nor GTK reads the command line.
  gtk_init(nullptr, nullptr);
  gdk_set_program_class(QUORVEL_APP_ID);
  ApplyCss();
  App app;
  BuildWindow(app);
  gtk_widget_show_all(app.window);
  gtk_main();
  return app.exit_status;
}
