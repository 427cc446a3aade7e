/*
 * Keeps one entry per picture area of the form and paints them into the window's device context.
 * ChooseFor picks each area's drawing for a DPI and must come before Paint, which shows only what
 * has been chosen and loaded. Until Painted is called, pictures marked as waiting have no bitmap
 * and are skipped; Painted loads them and invalidates their places so that a later paint shows
 * them. Each area owns its bitmap until the DPI changes or the object is destroyed.
 */
#include "window/win32/pictures.h"

#include <cstdint>

#include "window/drawing.h"
#include "window/win32/shrink.h"
#include "window/win32/stored_bitmap.h"

namespace quorvel::win32 {
namespace {

// A drawing of one colour (the backdrop) is no bitmap: its area is filled.
bool IsFilled(const artwork::Drawing* drawing) {
  return drawing != nullptr && drawing->colour.has_value();
}

// The colour is 0xRRGGBB, while a COLORREF keeps red in its lowest byte, so 0x112233 becomes
// 0x332211.
void Fill(HDC dc, const RECT& place, std::uint32_t colour) {
  HBRUSH brush = CreateSolidBrush(RGB(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF));
  if (brush == nullptr) return;
  FillRect(dc, &place, brush);
  DeleteObject(brush);
}

SIZE SizeOf(HBITMAP bitmap) {
  BITMAP size{};
  if (GetObjectW(bitmap, sizeof size, &size) == 0) return {};
  return {size.bmWidth, size.bmHeight};
}

}  // namespace

// The form lists the top of the stacking order first; they are painted from the bottom.
Pictures::Pictures() {
  std::size_t next = kCount;
  for (const form::Control& control : form::kControls) {
    if (form::IsPicture(control)) areas_.at(--next).control = &control;
  }
}

Pictures::~Pictures() {
  for (const Area& area : areas_) {
    if (area.bitmap != nullptr) DeleteObject(area.bitmap);
  }
}

void Pictures::ChooseFor(UINT layout_dpi) {
  if (layout_dpi == layout_dpi_) return;
  // Set before the loop, since Load sizes each picture through Place, which reads this DPI.
  layout_dpi_ = layout_dpi;
  for (Area& area : areas_) {
    if (area.bitmap != nullptr) DeleteObject(area.bitmap);
    area.bitmap = nullptr;
    area.drawing = DrawingFor(area.control->picture, static_cast<int>(layout_dpi));
    if (painted_ || !WaitsForFirstPaint(area.control->picture)) Load(area);
  }
}

void Pictures::Painted(HWND window) {
  painted_ = true;
  for (Area& area : areas_) {
    if (area.bitmap != nullptr || IsFilled(area.drawing)) continue;
    Load(area);
    const RECT place = Place(area);
    InvalidateRect(window, &place, FALSE);
  }
}

// Shrunk once to its area where it is drawn larger; a picture that cannot be
// shrunk is stretched when painted.
void Pictures::Load(Area& area) const {
  if (area.drawing == nullptr || IsFilled(area.drawing)) return;
  area.bitmap = StoredBitmap(area.drawing->resource);
  if (area.bitmap == nullptr) return;
  const SIZE drawn = SizeOf(area.bitmap);
  const RECT place = Place(area);
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  // Shrinks only where both sides are larger: a 100 by 50 drawing for an 80 by 50 area is kept
  // whole and stretched by Paint.
  if (drawn.cx <= width || drawn.cy <= height) return;
  HBITMAP shrunk = ShrunkCopy(area.bitmap, width, height);
  if (shrunk == nullptr) return;
  DeleteObject(area.bitmap);
  area.bitmap = shrunk;
}

RECT Pictures::Place(const Area& area) const {
  const form::TwipRect& bounds = area.control->bounds;
  const auto pixels = [this](int twips) {
    return form::TwipsToPixels(twips, static_cast<int>(layout_dpi_));
  };
  // The far edges are converted from their sums, not from a rounded width, so areas that touch in
  // twips also touch in pixels.
  return {pixels(bounds.left), pixels(bounds.top), pixels(bounds.left + bounds.width),
          pixels(bounds.top + bounds.height)};
}

void Pictures::Paint(HDC dc) const {
  HDC source = CreateCompatibleDC(dc);
  if (source == nullptr) return;
  for (const Area& area : areas_) {
    if (IsFilled(area.drawing)) Fill(dc, Place(area), *area.drawing->colour);
    if (area.bitmap == nullptr) continue;
    const SIZE drawn = SizeOf(area.bitmap);
    const RECT place = Place(area);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    HGDIOBJ previous = SelectObject(source, area.bitmap);
    if (width == drawn.cx && height == drawn.cy) {
      BitBlt(dc, place.left, place.top, width, height, source, 0, 0, SRCCOPY);
    } else {  // a head beyond the largest drawing
      SetStretchBltMode(dc, HALFTONE);
      // HALFTONE mode requires the brush origin to be set again, or the brush pattern may be
      // misaligned.
      SetBrushOrgEx(dc, 0, 0, nullptr);
      StretchBlt(dc, place.left, place.top, width, height, source, 0, 0, drawn.cx, drawn.cy,
                 SRCCOPY);
    }
    // The bitmap must leave the DC, as GDI will not delete one still selected when ChooseFor or
    // the destructor releases it.
    SelectObject(source, previous);
  }
  DeleteDC(source);
}

}  // namespace quorvel::win32
