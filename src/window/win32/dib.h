// Device-independent bitmaps as the pictures code makes them.
#pragma once

#include <windows.h>

namespace quorvel::win32 {

// 32 bits a pixel (blue, green, red, unused), rows from the top down.
inline BITMAPINFO TopDownRgb32(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace quorvel::win32
