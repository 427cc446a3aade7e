// The pictures, stored as 8-bit run-length bitmap resources, which GDI reads
// itself: no imaging component is mapped and COM is never started.
#pragma once

#include <windows.h>

namespace quorvel::win32 {

// Bitmap resource `id` as a 32-bit DIB section the caller owns; nullptr where
// it cannot be had.
HBITMAP StoredBitmap(int id);

}  // namespace quorvel::win32
