// The picture areas, painted by the window itself under its controls: each
// picture as drawn for the layout's DPI, loaded once for that DPI.
#pragma once

#include <windows.h>

#include <array>

#include "artwork.h"
#include "window/form.h"

namespace quorvel::win32 {

class Pictures {
 public:
  Pictures();
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;
  ~Pictures();

  // The drawings for a layout at `layout_dpi`, where it is another; those that
  // wait for the first paint are loaded by Painted.
  void ChooseFor(UINT layout_dpi);

  // Once the window has been painted: the rest, their areas invalidated.
  void Painted(HWND window);

  // Every picture in its place, the bottom of the stacking order first.
  void Paint(HDC dc) const;

 private:
  struct Area {
    const form::Control* control = nullptr;
    const artwork::Drawing* drawing = nullptr;  // for the layout's DPI
    HBITMAP bitmap = nullptr;
  };
  static constexpr std::size_t kCount = form::kPictureCount;

  void Load(Area& area) const;
  [[nodiscard]] RECT Place(const Area& area) const;

  std::array<Area, kCount> areas_;  // the bottom of the stacking order first
  UINT layout_dpi_ = 0;
  bool painted_ = false;
};

}  // namespace quorvel::win32
