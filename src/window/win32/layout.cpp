#include "window/win32/layout.h"

#include <string>

#include "window/win32/dll_safety.h"
#include "window/win32/system_function.h"
#include "window/win32/wide.h"

namespace quorvel::win32::layout {
namespace {

// Room left between the caption and the focus ring, in pixels at 96 dpi.
constexpr int kCaptionMargin = 2;

// Newer Windows scales per monitor; Windows 7 has only the system's DPI, so
// these are looked up at run time.
template <typename Function>
Function* User32Function(const char* name) {
  return quorvel::win32::SystemFunction<Function>(GetModuleHandleW(L"user32.dll"), name);
}

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi);
}

int Metric(int index, UINT dpi) {
  static auto* const for_dpi = User32Function<int WINAPI(int, UINT)>("GetSystemMetricsForDpi");
  return for_dpi != nullptr ? for_dpi(index, dpi) : GetSystemMetrics(index);
}

SIZE TextExtent(HWND control, HFONT font, std::string_view text) {
  const std::wstring wide = Widen(text);
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return size;
}

// shcore is loaded only where the window's own DPI is not there to ask.
DpiQueries SystemDpiQueries() {
  static const DpiQueries queries = [] {
    DpiQueries found{.for_window = User32Function<UINT WINAPI(HWND)>("GetDpiForWindow")};
    if (found.for_window == nullptr) {
      found.for_monitor =
          quorvel::win32::SystemFunction<HRESULT WINAPI(HMONITOR, int, UINT*, UINT*)>(
              LoadSystemLibrary(L"shcore.dll"), "GetDpiForMonitor");
    }
    return found;
  }();
  return queries;
}

}  // namespace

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

// The client area is the layout's; the frame is the one the window has, which
// a minimized window cannot show, so then the one its style has at its DPI.
SIZE WindowSizeForClient(HWND window, DWORD style, DWORD ex_style, UINT layout_dpi, UINT dpi) {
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
    adjust(&rect, style, FALSE, ex_style, dpi);
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// The system's message font, the toolkit's default, at the window's DPI.
HFONT MessageFont(UINT dpi) {
  static auto* const metrics_for_dpi =
      User32Function<BOOL WINAPI(UINT, UINT, void*, UINT, UINT)>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (metrics_for_dpi != nullptr) {
    metrics_for_dpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
  } else {
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                                            static_cast<int>(SystemDpi()));
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

// The hint never scrolls when its text, the field's margins (set from the
// font) and the caret after the last letter fit inside the field.
form::PixelSize HintNeed(HWND field, HFONT font, std::string_view text) {
  const SIZE extent = TextExtent(field, font, text);
  const auto margins = static_cast<DWORD>(SendMessageW(field, EM_GETMARGINS, 0, 0));
  UINT caret = 1;
  SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &caret, 0);
  RECT frame{};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(field, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(field, GWL_EXSTYLE)));
  return {extent.cx + LOWORD(margins) + HIWORD(margins) + static_cast<int>(caret) +
              (frame.right - frame.left),
          extent.cy + (frame.bottom - frame.top)};
}

// The caption stays clear of the button's edge, the default button's frame
// and the focus ring, with a margin inside them.
form::PixelSize CaptionNeed(HWND button, HFONT font, std::string_view text, UINT dpi) {
  const SIZE extent = TextExtent(button, font, text);
  const int margin = MulDiv(kCaptionMargin, static_cast<int>(dpi), form::kReferenceDpi);
  const int across =
      Metric(SM_CXEDGE, dpi) + Metric(SM_CXBORDER, dpi) + Metric(SM_CXFOCUSBORDER, dpi) + margin;
  const int down =
      Metric(SM_CYEDGE, dpi) + Metric(SM_CYBORDER, dpi) + Metric(SM_CYFOCUSBORDER, dpi) + margin;
  return {extent.cx + 2 * across, extent.cy + 2 * down};
}

}  // namespace quorvel::win32::layout
