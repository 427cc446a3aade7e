// The GTK front end: builds the described window and runs the reset on a click.
#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "banlist/ban_list.h"
#include "window/error_box.h"
#include "window/form.h"

namespace {

using quorvel::form::Control;
using quorvel::form::ControlKind;

// GTK's logical pixels already carry the display's scale factor.
int Pixels(int twips) { return quorvel::form::TwipsToPixels(twips, quorvel::form::kReferenceDpi); }

// The theme's padding and minimum sizes would outgrow the described geometry;
// the hint takes the colour of button text, as on the home platform.
constexpr const char* kCss = R"(
#Command1 { min-width: 0; min-height: 0; padding: 0; }
#Text1 { min-height: 0; padding: 0 2px; color: @theme_fg_color; }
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

const char* ResourcePath(quorvel::form::Picture picture) {
  switch (picture) {
    case quorvel::form::Picture::kHead:
      return "/quorvel/head.jpg";
    case quorvel::form::Picture::kBackdrop:
      return "/quorvel/backdrop.bmp";
    case quorvel::form::Picture::kNone:
      break;
  }
  return nullptr;
}

// Reports a picture that will not load, rather than drawing a broken image.
GdkPixbuf* LoadPixbuf(const char* resource) {
  GError* error = nullptr;
  GdkPixbuf* pixels = gdk_pixbuf_new_from_resource(resource, &error);
  if (pixels == nullptr) {
    g_warning("cannot load %s: %s", resource, error->message);
    g_error_free(error);
  }
  return pixels;
}

GtkWidget* MakePicture(quorvel::form::Picture picture) {
  GdkPixbuf* pixels = LoadPixbuf(ResourcePath(picture));
  if (pixels == nullptr) return gtk_image_new();
  GtkWidget* image = gtk_image_new_from_pixbuf(pixels);
  g_object_unref(pixels);
  return image;
}

GtkWidget* MakeControl(const Control& control) {
  const int width = Pixels(control.bounds.width);
  const int height = Pixels(control.bounds.height);
  const std::string text(control.text);
  GtkWidget* widget = nullptr;
  switch (control.kind) {
    case ControlKind::kTextField:
      widget = gtk_entry_new();
      gtk_entry_set_text(GTK_ENTRY(widget), text.c_str());
      gtk_entry_set_has_frame(GTK_ENTRY(widget), FALSE);
      gtk_entry_set_width_chars(GTK_ENTRY(widget), 0);
      // A hint, never read: it may be selected and copied, not edited.
      gtk_editable_set_editable(GTK_EDITABLE(widget), FALSE);
      break;
    case ControlKind::kPushButton:
      widget = gtk_button_new_with_label(text.c_str());
      break;
    case ControlKind::kPicture:
      widget = MakePicture(control.picture);
      break;
  }
  gtk_widget_set_name(widget, std::string(control.name).c_str());
  gtk_widget_set_size_request(widget, width, height);
  return widget;
}

// Every size of the icon bundled, so the window system need not scale one.
void SetIconList(GtkWindow* window) {
  constexpr const char* kIcons = "/quorvel/icons/";
  char** names = g_resources_enumerate_children(kIcons, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  GList* icons = nullptr;
  for (char** name = names; name != nullptr && *name != nullptr; ++name) {
    if (GdkPixbuf* icon = LoadPixbuf((std::string(kIcons) + *name).c_str())) {
      icons = g_list_append(icons, icon);
    }
  }
  g_strfreev(names);
  gtk_window_set_icon_list(window, icons);
  g_list_free_full(icons, g_object_unref);
}

void ShowFailure(GtkWidget* parent, const quorvel::BanListError& error) {
  const std::string headline(quorvel::kErrorBoxHeadline);
  const std::string details = quorvel::ErrorBoxDetails(error);
  GtkWidget* dialog = gtk_message_dialog_new(
      GTK_WINDOW(parent),
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", headline.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", details.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), quorvel::ErrorBoxTitle(error).c_str());
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

void OnClearClicked(GtkButton* /*button*/, gpointer data) {
  auto* app = static_cast<App*>(data);
  try {
    quorvel::ClearBanList();
  } catch (const quorvel::BanListError& error) {
    ShowFailure(app->window, error);
    app->exit_status = 1;
    gtk_widget_destroy(app->window);
  }
}

void BuildWindow(App& app) {
  app.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(app.window), std::string(quorvel::form::kCaption).c_str());
  gtk_window_set_default_size(GTK_WINDOW(app.window), Pixels(quorvel::form::kClientWidth),
                              Pixels(quorvel::form::kClientHeight));
  g_signal_connect(app.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  SetIconList(GTK_WINDOW(app.window));

  // A GtkLayout, unlike a GtkFixed, asks no room for its children, so the
  // window opens at the described size. It draws children in the order they
  // are added, so they go in from the bottom of the stack; GTK's tab order
  // follows position, which puts the button before the hint as described.
  GtkWidget* layout = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(app.window), layout);
  GtkWidget* button = nullptr;
  std::for_each(quorvel::form::kControls.rbegin(), quorvel::form::kControls.rend(),
                [&](const Control& control) {
                  GtkWidget* widget = MakeControl(control);
                  gtk_layout_put(GTK_LAYOUT(layout), widget, Pixels(control.bounds.left),
                                 Pixels(control.bounds.top));
                  if (control.kind == ControlKind::kPushButton) button = widget;
                });
  g_signal_connect(button, "clicked", G_CALLBACK(OnClearClicked), &app);
  gtk_widget_grab_focus(button);
}

}  // namespace

int main() {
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
