// The form's pictures, painted by the window itself under its controls and
// drawn sharp at the window's scale factor, and the title bar's icons.
#pragma once

#include <gtk/gtk.h>

#include <array>

#include "window/form.h"

namespace quorvel::gtk {

class Pictures {
 public:
  Pictures() = default;
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;
  ~Pictures();

  // Every picture at its bounds in a layout at `layout_dpi`, from the back of
  // the stack, each from the drawing made for what the screen shows of it.
  void Paint(cairo_t* cairo, int layout_dpi, int scale_factor);

 private:
  struct Drawing {
    int dpi = 0;  // the one loaded, 0 before the first paint
    cairo_surface_t* surface = nullptr;
  };
  cairo_surface_t* SurfaceFor(std::size_t index, int device_dpi);

  std::array<Drawing, form::kControls.size()> drawings_{};
};

// The title-bar icon in every size bundled.
void SetWindowIcons(GtkWindow* window);

}  // namespace quorvel::gtk
