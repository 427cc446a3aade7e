// The pictures of the picture areas, from the program's resources.
#pragma once

#include <windows.h>

#include "window/form.h"

namespace quorvel::win32 {

// A picture that needs OLE's decoder, which is slow to start: such pictures
// are loaded after the window's first paint.
bool NeedsDecoder(form::Picture picture);

// The caller owns the bitmap; nullptr where the picture cannot be had.
HBITMAP LoadPicture(form::Picture picture);

// At 96 dpi a plain copy; at other DPIs scaled with the layout, smoothly.
void PaintPicture(const DRAWITEMSTRUCT& item, HBITMAP picture);

}  // namespace quorvel::win32
