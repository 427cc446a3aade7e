// Pictures made smaller without softening their lines. The layout grows in
// steps of 12 dpi and the heads are drawn at fewer DPIs, so most layouts (108
// at 96 dpi with Wine's font, 204 at 192) show the next drawing up, shrunk.
#pragma once

#include <windows.h>

namespace quorvel::win32 {

// A 32-bit copy of the picture at the given size, no larger than it, resampled
// with a Lanczos filter; nullptr where it cannot be made.
HBITMAP ShrunkCopy(HBITMAP picture, int width, int height);

}  // namespace quorvel::win32
