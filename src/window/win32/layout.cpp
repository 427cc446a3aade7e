#include "window/win32/layout.h"

#include <array>

#include "win32/dll_safety.h"
#include "win32/system_function.h"
#include "window/win32/controls.h"

namespace quorvel::win32 {
namespace {

int Pixels(int twips, UINT dpi) { return form::TwipsToPixels(twips, static_cast<int>(dpi)); }

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi);
}

// The system's message font, the toolkit's default, at `dpi`; the caller owns it.
HFONT MessageFont(UINT dpi) {
  static auto* const metrics_for_dpi =
      User32Function<BOOL WINAPI(UINT, UINT, void*, UINT, UINT)>("SystemParametersInfoForDpi");
  const LOGFONTW font = MessageLogFont(dpi, metrics_for_dpi);
  return CreateFontIndirectW(&font);
}

// The client area is the layout's; the frame is the one the window has, which
// a minimized window cannot show, so then the one its style has at its DPI.
SIZE WindowSizeForClient(HWND window, UINT layout_dpi, UINT dpi) {
  const auto dpi_for_layout = static_cast<int>(layout_dpi);
  RECT rect{0, 0, form::TwipsToPixels(form::kClientWidth, dpi_for_layout),
            form::TwipsToPixels(form::kClientHeight, dpi_for_layout)};
  RECT outer{};
  RECT inner{};
  if (IsIconic(window) == 0 && GetWindowRect(window, &outer) != 0 &&
      GetClientRect(window, &inner) != 0 && inner.right > 0 && inner.bottom > 0) {
    return {rect.right + (outer.right - outer.left) - inner.right,
            rect.bottom + (outer.bottom - outer.top) - inner.bottom};
  }
  static auto* const adjust =
      User32Function<BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  if (adjust != nullptr) {
    adjust(&rect, kWindowStyle, FALSE, kWindowExStyle, dpi);
  } else {
    AdjustWindowRectEx(&rect, kWindowStyle, FALSE, kWindowExStyle);
  }
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// What each text control needs in the font it has been given.
std::array<form::TextNeed, form::kTextControlCount> TextNeeds(const MainWindow& main_window,
                                                              HFONT font, UINT dpi) {
  std::array<form::TextNeed, form::kTextControlCount> needs{};
  auto* need = needs.begin();
  for (std::size_t i = 0; i < form::kControls.size(); ++i) {
    const form::Control& control = form::kControls[i];
    if (!form::IsTextControl(control.kind)) continue;
    *need++ = {&control, TextNeedOf(control, main_window.controls[i], font, dpi)};
  }
  return needs;
}

// shcore is loaded only where the window's own DPI is not there to ask.
DpiQueries SystemDpiQueries() {
  static const DpiQueries queries = [] {
    DpiQueries found{.for_window = User32Function<UINT WINAPI(HWND)>("GetDpiForWindow")};
    if (found.for_window == nullptr) {
      found.for_monitor = SystemFunction<HRESULT WINAPI(HMONITOR, int, UINT*, UINT*)>(
          LoadSystemLibrary(L"shcore.dll"), "GetDpiForMonitor");
    }
    return found;
  }();
  return queries;
}

bool HasLayoutSize(const MainWindow& main_window) {
  RECT client{};
  GetClientRect(main_window.window, &client);
  return client.right == Pixels(form::kClientWidth, main_window.layout_dpi) &&
         client.bottom == Pixels(form::kClientHeight, main_window.layout_dpi);
}

}  // namespace

// Older Windows give the font at the system's DPI only.
LOGFONTW MessageLogFont(UINT dpi, MetricsForDpi metrics_for_dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (metrics_for_dpi != nullptr) {
    metrics_for_dpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
  } else {
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                                            static_cast<int>(SystemDpi()));
  }
  return metrics.lfMessageFont;
}

// Windows 10 gives the window's DPI; Windows 8.1 only the monitor's (shcore,
// from the system folder); Windows 7 only the system's.
UINT DpiOf(HWND window, const DpiQueries& queries) {
  if (queries.for_window != nullptr) return queries.for_window(window);
  // The monitor's DPI as the user set it; the raw one is its physical density.
  constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  if (queries.for_monitor != nullptr &&
      SUCCEEDED(queries.for_monitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST),
                                    kEffectiveDpi, &dpi_x, &dpi_y)) &&
      dpi_y != 0) {
    return dpi_y;
  }
  return SystemDpi();
}

UINT DpiOf(HWND window) { return DpiOf(window, SystemDpiQueries()); }

// The font stays the user's, at the window's DPI; the layout grows from that
// DPI until every text fits, and the window's client area with it unless the
// user has given the window a size of their own.
void LayOut(MainWindow& main_window, UINT dpi, bool size_window) {
  HFONT font = MessageFont(dpi);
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
    const SIZE size = WindowSizeForClient(main_window.window, layout_dpi, dpi);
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

void FollowDesktopChange(MainWindow& main_window) {
  main_window.colours.Take();
  LayOut(main_window, DpiOf(main_window.window), HasLayoutSize(main_window));
}

}  // namespace quorvel::win32
