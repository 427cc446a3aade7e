// The form's pictures, painted by the window itself under its controls and
// drawn sharp at the window's scale factor, and the title bar's icons.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <cstdint>
#include <optional>

#include "window/form.h"

namespace quorvel::gtk {

class Pictures {
 public:
  Pictures() = default;
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;
  ~Pictures();

  // Every picture at its bounds in a layout at `layout_dpi`, from the back of
  // the stack, each from the drawing made for what the screen shows of it,
  // resampled only when the layout or the scale factor has changed. Those
  // that wait for the first paint follow it: `widget`, which paints them, is
  // then drawn again.
  void Paint(GtkWidget* widget, cairo_t* cairo, int layout_dpi, int scale_factor);

 private:
  // A picture made ready for one layout and scale factor.
  struct Placed {
    int layout_dpi = 0;  // 0 before it is first painted
    int scale_factor = 0;
    cairo_surface_t* surface = nullptr;   // at its area's size, in device pixels
    std::optional<std::uint32_t> colour;  // 0xRRGGBB instead, for a picture of one colour
  };
  static void Forget(Placed& placed);
  void Place(std::size_t index, int layout_dpi, int scale_factor);

  std::array<Placed, form::kControls.size()> placed_{};  // in the order of form::kControls
  bool painted_ = false;
};

// The window's own icon, in every size bundled.
void SetWindowIcons(GtkWindow* window);

}  // namespace quorvel::gtk
