#include "window/win32/stored_bitmap.h"

#include <cstdint>
#include <span>

#include "window/win32/dib.h"

namespace quorvel::win32 {
namespace {

// The resource's bytes as the loader maps them, valid while the program runs;
// empty where it is missing.
std::span<const BYTE> ResourceBytes(int id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_BITMAP);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  return {static_cast<const BYTE*>(bytes), SizeofResource(module, found)};
}

// The colour table's entries: none above 8 bits a pixel, all unless fewer are named.
std::uint32_t ColourCount(const BITMAPINFOHEADER& header) {
  if (header.biBitCount > 8) return 0;
  return header.biClrUsed != 0 ? header.biClrUsed : 1U << header.biBitCount;
}

// The packed bitmap (header, colours, pixels) of a resource, or nullptr where
// it is missing or shorter than its header says.
const BITMAPINFO* PackedBitmap(int id) {
  const std::span<const BYTE> bytes = ResourceBytes(id);
  if (bytes.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
  const auto* packed = reinterpret_cast<const BITMAPINFO*>(bytes.data());
  const BITMAPINFOHEADER& header = packed->bmiHeader;
  // A coded bitmap is bottom up, with a positive height, and gives the length of its pixels.
  if (header.biSize < sizeof header || header.biWidth <= 0 || header.biHeight <= 0) return nullptr;
  const std::uint64_t stride = (std::uint64_t{header.biBitCount} * header.biWidth + 31) / 32 * 4;
  const std::uint64_t pixels =
      header.biCompression == BI_RGB ? stride * header.biHeight : header.biSizeImage;
  if (header.biSize + std::uint64_t{ColourCount(header)} * sizeof(RGBQUAD) + pixels >
      bytes.size()) {
    return nullptr;
  }
  return packed;
}

}  // namespace

HBITMAP StoredBitmap(int id) {
  const BITMAPINFO* packed = PackedBitmap(id);
  if (packed == nullptr) return nullptr;
  const BITMAPINFOHEADER& header = packed->bmiHeader;
  const BYTE* pixels =
      reinterpret_cast<const BYTE*>(packed) + header.biSize + ColourCount(header) * sizeof(RGBQUAD);
  const BITMAPINFO info = TopDownRgb32(header.biWidth, header.biHeight);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  // GDI undoes the run-length coding and looks the colours up as it copies.
  HDC screen = GetDC(nullptr);
  const int rows = SetDIBits(screen, bitmap, 0, static_cast<UINT>(header.biHeight), pixels, packed,
                             DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != header.biHeight) {
    DeleteObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

}  // namespace quorvel::win32
