// The window's layout at the display's DPI, and what it paints itself.
#include "window/win32/main_window.h"

#include <array>

#include "window/win32/layout.h"

namespace quorvel::win32 {
namespace {

int Pixels(int twips, UINT dpi) { return form::TwipsToPixels(twips, static_cast<int>(dpi)); }

// What each text control needs in the font it has been given.
std::array<form::TextNeed, form::kTextControlCount> TextNeeds(const MainWindow& main_window,
                                                              HFONT font, UINT dpi) {
  std::array<form::TextNeed, form::kTextControlCount> needs{};
  auto* need = needs.begin();
  for (std::size_t i = 0; i < form::kControls.size(); ++i) {
    const form::Control& control = form::kControls[i];
    HWND child = main_window.controls[i];
    switch (control.kind) {
      case form::ControlKind::kTextField:
        *need++ = {&control, layout::HintNeed(child, font, control.text)};
        break;
      case form::ControlKind::kPushButton:
        *need++ = {&control, layout::CaptionNeed(child, font, control.text, dpi)};
        break;
      case form::ControlKind::kPicture:
        break;
    }
  }
  return needs;
}

bool HasLayoutSize(const MainWindow& main_window) {
  RECT client{};
  GetClientRect(main_window.window, &client);
  return client.right == Pixels(form::kClientWidth, main_window.layout_dpi) &&
         client.bottom == Pixels(form::kClientHeight, main_window.layout_dpi);
}

}  // namespace

// The font stays the user's, at the window's DPI; the layout grows from that
// DPI until every text fits, and the window's client area with it unless the
// user has given the window a size of their own.
void LayOut(MainWindow& main_window, UINT dpi, bool size_window) {
  HFONT font = layout::MessageFont(dpi);
  for (HWND control : main_window.controls) {
    if (control != nullptr) {
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
  }
  const auto needs = TextNeeds(main_window, font, dpi);
  const auto layout_dpi = static_cast<UINT>(form::LayoutDpi(static_cast<int>(dpi), needs));
  for (std::size_t i = 0; i < form::kControls.size(); ++i) {
    if (main_window.controls[i] == nullptr) continue;
    const form::TwipRect& bounds = form::kControls[i].bounds;
    SetWindowPos(main_window.controls[i], nullptr, Pixels(bounds.left, layout_dpi),
                 Pixels(bounds.top, layout_dpi), Pixels(bounds.width, layout_dpi),
                 Pixels(bounds.height, layout_dpi), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  main_window.layout_dpi = layout_dpi;
  if (size_window) {
    const SIZE size = layout::WindowSizeForClient(main_window.window, kWindowStyle, kWindowExStyle,
                                                  layout_dpi, dpi);
    SetWindowPos(main_window.window, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  main_window.pictures.ChooseFor(layout_dpi);
  RedrawWindow(main_window.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  if (main_window.font != nullptr) DeleteObject(main_window.font);
  main_window.font = font;
}

// The system's rectangle keeps the window under the pointer while it is
// dragged across monitors, and scales the size it had, even one the user gave.
// A window of the layout's size then takes the new layout's size, which the
// scaled one misses where the font needs another step.
void FollowDpiChange(MainWindow& main_window, UINT dpi, const RECT& suggested) {
  const bool as_laid_out = HasLayoutSize(main_window);
  SetWindowPos(main_window.window, nullptr, suggested.left, suggested.top,
               suggested.right - suggested.left, suggested.bottom - suggested.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  LayOut(main_window, dpi, as_laid_out);
}

void PaintClient(const MainWindow& main_window, HDC dc) {
  RECT client{};
  GetClientRect(main_window.window, &client);
  FillRect(dc, &client, GetSysColorBrush(SystemColourIndex(form::kBackground)));
  main_window.pictures.Paint(dc);
}

}  // namespace quorvel::win32
