#include "window/gtk/layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "window/gtk/controls.h"
#include "window/gtk/main_window.h"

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

// The texts as GTK holds them now; the widgets keep the sizes they were given.
Measurement Measure(const Controls& controls) {
  Measurement measurement;
  std::size_t count = 0;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const form::Control& control = form::kControls[i];
    if (!form::IsTextControl(control.kind)) continue;
    // The size it was given would count as a size it asks for.
    int width = 0;
    int height = 0;
    gtk_widget_get_size_request(controls[i], &width, &height);
    gtk_widget_set_size_request(controls[i], -1, -1);
    measurement.needs[count++] = {.control = &control, .size = TextNeedOf(control, controls[i])};
    gtk_widget_set_size_request(controls[i], width, height);
    measurement.display_dpi = DisplayDpi(controls[i]);
  }
  return measurement;
}

// Every widget at its place and size in the layout the measurement needs.
void PlaceControls(GtkLayout* layout, const Controls& controls, const Measurement& measurement) {
  const int layout_dpi = measurement.LayoutDpi();
  // A layout draws its children in the order they were put in: from the back.
  for (std::size_t i = controls.size(); i-- > 0;) {
    if (controls[i] == nullptr) continue;
    const form::Control& control = form::kControls[i];
    SizeControl(control, controls[i], layout_dpi, measurement.NeedOf(control));
    const int left = Pixels(control.bounds.left, layout_dpi);
    const int top = Pixels(control.bounds.top, layout_dpi);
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

void LayOutAs(MainWindow& main_window, const Measurement& measured) {
  const bool as_laid_out = AtLayoutSize(main_window);
  main_window.measured = measured;
  main_window.scale_factor = gtk_widget_get_scale_factor(main_window.window);
  main_window.layout_dpi = measured.LayoutDpi();
  PlaceControls(GTK_LAYOUT(main_window.layout), main_window.controls, measured);
  if (as_laid_out) {
    main_window.resizing = true;
    gtk_window_resize(GTK_WINDOW(main_window.window),
                      Pixels(form::kClientWidth, main_window.layout_dpi),
                      Pixels(form::kClientHeight, main_window.layout_dpi));
  }
  gtk_widget_queue_draw(main_window.layout);
}

// The texts are measured again after every update of their style, not only
// when a setting names a new font: a theme's transitions take a font, a border
// or a padding to its new value over several frames, and only the last
// measurement is the one a fresh start makes.
gboolean LayOutAgain(gpointer data) {
  auto& main_window = *static_cast<MainWindow*>(data);
  main_window.layout_again = 0;
  const Measurement measured = Measure(main_window.controls);
  if (!(measured == main_window.measured) ||
      gtk_widget_get_scale_factor(main_window.window) != main_window.scale_factor) {
    LayOutAs(main_window, measured);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

form::PixelSize Measurement::NeedOf(const form::Control& control) const {
  const auto* need = std::find_if(needs.begin(), needs.end(), [&control](const form::TextNeed& n) {
    return n.control == &control;
  });
  return need != needs.end() ? need->size : form::PixelSize{};
}

bool Measurement::operator==(const Measurement& other) const {
  return display_dpi == other.display_dpi &&
         std::equal(needs.begin(), needs.end(), other.needs.begin(),
                    [](const form::TextNeed& a, const form::TextNeed& b) {
                      return a.control == b.control && a.size.width == b.size.width &&
                             a.size.height == b.size.height;
                    });
}

void LayOut(MainWindow& main_window) { LayOutAs(main_window, Measure(main_window.controls)); }

namespace {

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

// A button's caption is a label of its own, whose style the measurement reads
// and a theme may change alone.
void WatchStyle(GtkWidget* widget, gpointer data) {
  g_signal_connect(widget, "style-updated", G_CALLBACK(OnStyleUpdated), data);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), WatchStyle, data);
}

void OnScaleFactor(GObject* /*window*/, GParamSpec* /*property*/, gpointer data) {
  OnDisplayChanged(data);
}

}  // namespace

void FollowDisplayChanges(MainWindow& main_window) {
  for (GtkWidget* widget : main_window.controls) {
    if (widget != nullptr) WatchStyle(widget, &main_window);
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
