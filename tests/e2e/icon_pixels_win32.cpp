// Prints an icon's pixels as the X11 window manager gets a Windows program's
// icons: width, height, then each pixel top row first as ARGB in hex, its
// alpha from the mask where the icon has none of its own. The icon comes
// from an .ico file at a given size, or is the system's error or warning icon.
//
//     icon_pixels file PATH SIZE
//     icon_pixels error|warning
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

std::vector<std::uint32_t> Pixels(HBITMAP bitmap, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != height) pixels.clear();
  return pixels;
}

int Print(HICON icon) {
  ICONINFO parts{};
  if (icon == nullptr || GetIconInfo(icon, &parts) == FALSE || parts.hbmColor == nullptr) return 1;
  BITMAP shape{};
  GetObjectW(parts.hbmColor, sizeof shape, &shape);
  std::vector<std::uint32_t> colour = Pixels(parts.hbmColor, shape.bmWidth, shape.bmHeight);
  const std::vector<std::uint32_t> mask = Pixels(parts.hbmMask, shape.bmWidth, shape.bmHeight);
  DeleteObject(parts.hbmColor);
  DeleteObject(parts.hbmMask);
  if (colour.empty() || mask.size() != colour.size()) return 1;
  bool has_alpha = false;
  for (const std::uint32_t pixel : colour) has_alpha = has_alpha || (pixel >> 24) != 0;
  std::printf("%ld %ld", shape.bmWidth, shape.bmHeight);
  for (std::size_t i = 0; i < colour.size(); ++i) {
    std::uint32_t pixel = colour[i];
    if (!has_alpha && (mask[i] & 0xffffffU) == 0) pixel |= 0xff000000U;  // black in the mask: shown
    if ((pixel >> 24) == 0) pixel = 0;  // what is not shown has no colour
    std::printf(" %08lx", static_cast<unsigned long>(pixel));
  }
  std::printf("\n");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {  // NOLINT(readability-identifier-naming): fixed name
  if (argc == 4 && std::wcscmp(argv[1], L"file") == 0) {
    const int size = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
    return Print(
        static_cast<HICON>(LoadImageW(nullptr, argv[2], IMAGE_ICON, size, size, LR_LOADFROMFILE)));
  }
  if (argc == 2 && std::wcscmp(argv[1], L"error") == 0) return Print(LoadIconW(nullptr, IDI_ERROR));
  if (argc == 2 && std::wcscmp(argv[1], L"warning") == 0) {
    return Print(LoadIconW(nullptr, IDI_WARNING));
  }
  return 2;
}
