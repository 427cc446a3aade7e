// The pictures stored compressed in the program's resources (the heads of the
// larger layouts), decoded by the system's imaging component, so the program
// carries no decoder of its own.
#pragma once

#include <windows.h>

namespace quorvel::win32 {

// The picture in RCDATA resource `id` (PNG or JPEG) as a 32-bit DIB section
// the caller owns; nullptr where it cannot be had.
HBITMAP DecodedPicture(int id);

}  // namespace quorvel::win32
