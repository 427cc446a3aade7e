#include "window/gtk/pictures.h"

#include <cstring>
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

// Reports a picture that will not load, rather than drawing a broken image.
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

// The device scale maps the drawing's pixels onto the picture's rect in the
// layout, so at an exact scale factor each of its pixels is one on the screen.
void PaintSurface(cairo_t* cairo, cairo_surface_t* surface, const form::TwipRect& bounds,
                  int layout_dpi) {
  const auto pixels = [layout_dpi](int twips) { return form::TwipsToPixels(twips, layout_dpi); };
  const double width = pixels(bounds.width);
  const double height = pixels(bounds.height);
  cairo_save(cairo);
  cairo_translate(cairo, pixels(bounds.left), pixels(bounds.top));
  cairo_rectangle(cairo, 0, 0, width, height);
  cairo_clip(cairo);
  cairo_surface_set_device_scale(surface, cairo_image_surface_get_width(surface) / width,
                                 cairo_image_surface_get_height(surface) / height);
  cairo_set_source_surface(cairo, surface, 0, 0);
  cairo_pattern_t* source = cairo_get_source(cairo);
  cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);  // edges keep the picture's colour
  cairo_pattern_set_filter(source, CAIRO_FILTER_BEST);
  cairo_paint(cairo);
  cairo_restore(cairo);
}

}  // namespace

Pictures::~Pictures() {
  for (const Drawing& drawing : drawings_) {
    if (drawing.surface != nullptr) cairo_surface_destroy(drawing.surface);
  }
}

cairo_surface_t* Pictures::SurfaceFor(std::size_t index, int device_dpi) {
  Drawing& loaded = drawings_.at(index);
  const artwork::Drawing* drawing = DrawingFor(form::kControls.at(index).picture, device_dpi);
  if (drawing == nullptr) return nullptr;
  if (drawing->dpi != loaded.dpi) {
    if (loaded.surface != nullptr) cairo_surface_destroy(loaded.surface);
    loaded.surface = LoadPng(drawing->bundled);
    loaded.dpi = drawing->dpi;
  }
  return loaded.surface;
}

void Pictures::Paint(cairo_t* cairo, int layout_dpi, int scale_factor) {
  for (std::size_t i = form::kControls.size(); i-- > 0;) {
    const form::Control& control = form::kControls[i];
    if (!form::IsPicture(control)) continue;
    if (cairo_surface_t* surface = SurfaceFor(i, layout_dpi * scale_factor)) {
      PaintSurface(cairo, surface, control.bounds, layout_dpi);
    }
  }
}

// Every size of the icon bundled, so the window system need not scale one.
void SetWindowIcons(GtkWindow* window) {
  const std::string folder(artwork::kIconFolder);
  char** names =
      g_resources_enumerate_children(folder.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  GList* icons = nullptr;
  for (char** name = names; name != nullptr && *name != nullptr; ++name) {
    const std::string path = folder + *name;
    GError* error = nullptr;
    if (GdkPixbuf* icon = gdk_pixbuf_new_from_resource(path.c_str(), &error)) {
      icons = g_list_append(icons, icon);
    } else {
      g_warning("cannot load %s: %s", path.c_str(), error->message);
      g_error_free(error);
    }
  }
  g_strfreev(names);
  gtk_window_set_icon_list(window, icons);
  g_list_free_full(icons, g_object_unref);
}

}  // namespace quorvel::gtk
