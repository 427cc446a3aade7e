// The pictures of the picture areas, from the program's resources.
#pragma once

#include <windows.h>

#include "window/form.h"

namespace quorvel::win32 {

// The resource that holds a picture as drawn for a layout at `dpi`: the
// smallest drawing at least that large, so that it is only ever shrunk.
int PictureResource(form::Picture picture, int dpi);

// The picture for an area of the given size, shrunk to it where it is drawn
// larger. The caller owns the bitmap; nullptr where it cannot be had.
HBITMAP LoadPicture(int resource, SIZE area);

// A plain copy where the picture has the area's size; else stretched, smoothly.
void PaintPicture(const DRAWITEMSTRUCT& item, HBITMAP picture);

}  // namespace quorvel::win32
