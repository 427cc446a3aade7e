#include "window/gtk/pictures.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "window/drawing.h"

namespace quorvel::gtk {
namespace {

struct PngReader {
  const guchar* data;
  gsize left;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  if (length > reader->left) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->data, length);
  reader->data += length;
  reader->left -= length;
  return CAIRO_STATUS_SUCCESS;
}

// Every bundled PNG, picture or icon, is read here. Reports one that will not
// load, rather than drawing a broken image.
cairo_surface_t* LoadPng(const std::string& path) {
  GError* error = nullptr;
  GBytes* bytes = g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, &error);
  if (bytes == nullptr) {
    g_warning("cannot load %s: %s", path.c_str(), error->message);
    g_error_free(error);
    return nullptr;
  }
  gsize size = 0;
  PngReader reader{.data = static_cast<const guchar*>(g_bytes_get_data(bytes, &size)),
                   .left = size};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  g_bytes_unref(bytes);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    g_warning("cannot decode %s", path.c_str());
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

// A copy the size of its area in device pixels, so that each paint is a plain
// copy: resampling on every draw would be the costliest step of start-up. A
// drawing is shrunk with the sharpest filter; one enlarged (none but a head
// beyond the largest drawing) with a smooth one. Edges keep the picture's
// colour.
cairo_surface_t* ScaledTo(cairo_surface_t* drawn, int width, int height) {
  const int drawn_width = cairo_image_surface_get_width(drawn);
  const int drawn_height = cairo_image_surface_get_height(drawn);
  if (drawn_width == width && drawn_height == height) return cairo_surface_reference(drawn);
  cairo_surface_t* scaled =
      cairo_image_surface_create(cairo_image_surface_get_format(drawn), width, height);
  cairo_t* cairo = cairo_create(scaled);
  cairo_scale(cairo, static_cast<double>(width) / drawn_width,
              static_cast<double>(height) / drawn_height);
  cairo_set_source_surface(cairo, drawn, 0, 0);
  cairo_pattern_t* source = cairo_get_source(cairo);
  cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
  const bool shrunk = drawn_width > width || drawn_height > height;
  cairo_pattern_set_filter(source, shrunk ? CAIRO_FILTER_BEST : CAIRO_FILTER_GOOD);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  return scaled;
}

void SetSourceColour(cairo_t* cairo, std::uint32_t rgb) {
  constexpr double kFull = 255.0;
  cairo_set_source_rgb(cairo, ((rgb >> 16) & 0xFF) / kFull, ((rgb >> 8) & 0xFF) / kFull,
                       (rgb & 0xFF) / kFull);
}

// The window manager takes its icons as pixbufs.
GdkPixbuf* LoadIcon(const std::string& path) {
  cairo_surface_t* drawn = LoadPng(path);
  if (drawn == nullptr) return nullptr;
  GdkPixbuf* icon = gdk_pixbuf_get_from_surface(drawn, 0, 0, cairo_image_surface_get_width(drawn),
                                                cairo_image_surface_get_height(drawn));
  cairo_surface_destroy(drawn);
  if (icon == nullptr) g_warning("cannot convert %s", path.c_str());
  return icon;
}

gboolean RedrawWidget(gpointer widget) {
  gtk_widget_queue_draw(GTK_WIDGET(widget));
  return G_SOURCE_REMOVE;
}

}  // namespace

Pictures::~Pictures() {
  for (Placed& placed : placed_) Forget(placed);
}

void Pictures::Forget(Placed& placed) {
  if (placed.surface != nullptr) cairo_surface_destroy(placed.surface);
  placed = {};
}

// Decoded again for each layout rather than kept: a layout changes seldom.
void Pictures::Place(std::size_t index, int layout_dpi, int scale_factor) {
  Placed& placed = placed_.at(index);
  Forget(placed);
  placed.layout_dpi = layout_dpi;
  placed.scale_factor = scale_factor;
  const form::Control& control = form::kControls.at(index);
  const artwork::Drawing* drawing = DrawingFor(control.picture, layout_dpi * scale_factor);
  if (drawing == nullptr) return;
  // A plain picture looks the same at any size: it is filled, never decoded.
  placed.colour = drawing->colour;
  if (placed.colour) return;
  cairo_surface_t* drawn = LoadPng(drawing->bundled);
  if (drawn == nullptr) return;
  placed.surface =
      ScaledTo(drawn, form::TwipsToPixels(control.bounds.width, layout_dpi) * scale_factor,
               form::TwipsToPixels(control.bounds.height, layout_dpi) * scale_factor);
  cairo_surface_set_device_scale(placed.surface, scale_factor, scale_factor);
  cairo_surface_destroy(drawn);
}

// Each picture's pixels fall on the screen's, one to one.
void Pictures::Paint(GtkWidget* widget, cairo_t* cairo, int layout_dpi, int scale_factor) {
  const auto pixels = [layout_dpi](int twips) { return form::TwipsToPixels(twips, layout_dpi); };
  for (std::size_t i = form::kControls.size(); i-- > 0;) {
    const form::Control& control = form::kControls[i];
    if (!form::IsPicture(control)) continue;
    if (!painted_ && WaitsForFirstPaint(control.picture)) continue;
    const Placed& placed = placed_.at(i);
    if (placed.layout_dpi != layout_dpi || placed.scale_factor != scale_factor) {
      Place(i, layout_dpi, scale_factor);
    }
    const int left = pixels(control.bounds.left);
    const int top = pixels(control.bounds.top);
    if (placed.colour) {
      SetSourceColour(cairo, *placed.colour);
    } else if (placed.surface != nullptr) {
      cairo_set_source_surface(cairo, placed.surface, left, top);
      cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
    } else {
      continue;
    }
    cairo_rectangle(cairo, left, top, pixels(control.bounds.width), pixels(control.bounds.height));
    cairo_fill(cairo);
  }
  if (!painted_) {
    painted_ = true;
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, RedrawWidget, g_object_ref(widget), g_object_unref);
  }
}

// Every size of the icon bundled, so the window system need not scale one.
void SetWindowIcons(GtkWindow* window) {
  const std::string folder(artwork::kIconFolder);
  char** names =
      g_resources_enumerate_children(folder.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  GList* icons = nullptr;
  for (char** name = names; name != nullptr && *name != nullptr; ++name) {
    if (GdkPixbuf* icon = LoadIcon(folder + *name)) icons = g_list_append(icons, icon);
  }
  g_strfreev(names);
  gtk_window_set_icon_list(window, icons);
  g_list_free_full(icons, g_object_unref);
}

}  // namespace quorvel::gtk
