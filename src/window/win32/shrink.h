// Pictures made smaller without softening their lines.
#pragma once

#include <windows.h>

namespace quorvel::win32 {

// A 32-bit copy of the picture at the given size, no larger than it, resampled
// with a Lanczos filter; nullptr where it cannot be made.
HBITMAP ShrunkCopy(HBITMAP picture, int width, int height);

}  // namespace quorvel::win32
