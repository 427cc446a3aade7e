// The pictures stored as bitmap resources, which the system's own bitmap calls
// read: for them no imaging component is mapped and COM is never started.
#pragma once

#include <windows.h>

namespace quorvel::win32 {

// Bitmap resource `id` (uncompressed, or 8-bit run-length coded) as a 32-bit
// DIB section the caller owns, as the decoder gives a picture; nullptr where
// it cannot be had.
HBITMAP StoredBitmap(int id);

}  // namespace quorvel::win32
