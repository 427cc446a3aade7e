#include "window/gtk/layout.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "window/gtk/controls.h"

namespace quorvel::gtk {
namespace {

// GTK's logical pixels already carry the display's scale factor.
int Pixels(int twips, int layout_dpi) { return form::TwipsToPixels(twips, layout_dpi); }

// The font resolution GTK reports (Xft.dpi, GDK_DPI_SCALE), in logical pixels.
int DisplayDpi(GtkWidget* widget) {
  const double resolution = gdk_screen_get_resolution(gtk_widget_get_screen(widget));
  // A screen that reports none is taken at Pango's own default.
  return resolution > 0 ? static_cast<int>(std::lround(resolution)) : form::kReferenceDpi;
}

// The layout DPI at which every text control's text fits its control, with
// the padding, border and focus ring the theme keeps.
int MeasureLayoutDpi(const Controls& controls) {
  std::array<form::TextNeed, form::kTextControlCount> needs{};
  std::size_t count = 0;
  GtkWidget* text = nullptr;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const form::Control& control = form::kControls[i];
    if (!form::IsTextControl(control.kind)) continue;
    gtk_widget_set_size_request(controls[i], -1, -1);  // what an earlier layout gave it
    needs[count++] = {.control = &control, .size = TextNeedOf(control, controls[i])};
    text = controls[i];
  }
  return form::LayoutDpi(DisplayDpi(text), needs);
}

// Every widget at its place and size in a layout at `layout_dpi`.
void PlaceControls(GtkLayout* layout, const Controls& controls, int layout_dpi) {
  // A layout draws its children in the order they were put in: from the back.
  for (std::size_t i = controls.size(); i-- > 0;) {
    if (controls[i] == nullptr) continue;
    const form::TwipRect& bounds = form::kControls[i].bounds;
    SizeControl(form::kControls[i], controls[i], layout_dpi);
    const int left = Pixels(bounds.left, layout_dpi);
    const int top = Pixels(bounds.top, layout_dpi);
    if (gtk_widget_get_parent(controls[i]) == GTK_WIDGET(layout)) {
      gtk_layout_move(layout, controls[i], left, top);
    } else {
      gtk_layout_put(layout, controls[i], left, top);
    }
  }
}

bool HasLayoutSize(const MainWindow& main_window, int width, int height) {
  return width == Pixels(form::kClientWidth, main_window.layout_dpi) &&
         height == Pixels(form::kClientHeight, main_window.layout_dpi);
}

// Fonts change in steps (the theme's transitions), faster than a window is resized.
bool AtLayoutSize(const MainWindow& main_window) {
  return main_window.resizing ||
         HasLayoutSize(main_window, gtk_widget_get_allocated_width(main_window.layout),
                       gtk_widget_get_allocated_height(main_window.layout));
}

void OnAllocated(GtkWidget* /*layout*/, GdkRectangle* allocation, gpointer data) {
  auto& main_window = *static_cast<MainWindow*>(data);
  if (HasLayoutSize(main_window, allocation->width, allocation->height)) {
    main_window.resizing = false;
  }
}

// What the layout depends on: each text's font at its resolution, and the scale factor.
std::string DisplayOf(const MainWindow& main_window) {
  std::string display = std::to_string(gtk_widget_get_scale_factor(main_window.window));
  for (GtkWidget* widget : main_window.controls) {
    if (widget == nullptr) continue;
    PangoContext* context = gtk_widget_get_pango_context(widget);
    char* font = pango_font_description_to_string(pango_context_get_font_description(context));
    display +=
        std::string(";") + font + "@" + std::to_string(pango_cairo_context_get_resolution(context));
    g_free(font);
  }
  return display;
}

}  // namespace

void LayOut(MainWindow& main_window) {
  const bool as_laid_out = AtLayoutSize(main_window);
  main_window.laid_out_for = DisplayOf(main_window);
  main_window.layout_dpi = MeasureLayoutDpi(main_window.controls);
  PlaceControls(GTK_LAYOUT(main_window.layout), main_window.controls, main_window.layout_dpi);
  if (as_laid_out) {
    main_window.resizing = true;
    gtk_window_resize(GTK_WINDOW(main_window.window),
                      Pixels(form::kClientWidth, main_window.layout_dpi),
                      Pixels(form::kClientHeight, main_window.layout_dpi));
  }
  gtk_widget_queue_draw(main_window.layout);
}

namespace {

gboolean LayOutAgain(gpointer data) {
  auto& main_window = *static_cast<MainWindow*>(data);
  main_window.layout_again = 0;
  if (DisplayOf(main_window) != main_window.laid_out_for) LayOut(main_window);
  return G_SOURCE_REMOVE;
}

// A text's style is updated once a change of the desktop's font or text scale
// has reached it (and on every change of its state, which changes nothing
// here); the texts are looked at once all of them have been updated.
void OnDisplayChanged(gpointer data) {
  auto& main_window = *static_cast<MainWindow*>(data);
  if (main_window.layout_again == 0) {
    main_window.layout_again = g_idle_add(LayOutAgain, &main_window);
  }
}

void OnStyleUpdated(GtkWidget* /*widget*/, gpointer data) { OnDisplayChanged(data); }

void OnScaleFactor(GObject* /*window*/, GParamSpec* /*property*/, gpointer data) {
  OnDisplayChanged(data);
}

}  // namespace

void FollowDisplayChanges(MainWindow& main_window) {
  for (GtkWidget* widget : main_window.controls) {
    if (widget != nullptr) {
      g_signal_connect(widget, "style-updated", G_CALLBACK(OnStyleUpdated), &main_window);
    }
  }
  g_signal_connect(main_window.window, "notify::scale-factor", G_CALLBACK(OnScaleFactor),
                   &main_window);
  g_signal_connect(main_window.layout, "size-allocate", G_CALLBACK(OnAllocated), &main_window);
}

void StopFollowingDisplayChanges(MainWindow& main_window) {
  if (main_window.layout_again != 0) g_source_remove(main_window.layout_again);
  main_window.layout_again = 0;
}

}  // namespace quorvel::gtk
