// The Win32 window's DPI and font, and the room its texts need in them.
#pragma once

#include <windows.h>

#include <string_view>

#include "window/form.h"

namespace quorvel::win32::layout {

// The calls that tell a window's DPI, where the system has them.
struct DpiQueries {
  UINT(WINAPI* for_window)(HWND) = nullptr;                             // GetDpiForWindow
  HRESULT(WINAPI* for_monitor)(HMONITOR, int, UINT*, UINT*) = nullptr;  // GetDpiForMonitor
};

// The window's DPI where Windows scales per monitor (the monitor's on
// Windows 8.1), else the system's.
UINT DpiOf(HWND window);

// The same, asking only what `queries` offers, as an older Windows would.
UINT DpiOf(HWND window, const DpiQueries& queries);

// The system's message font, the toolkit's default, at `dpi`; the caller owns it.
HFONT MessageFont(UINT dpi);

// The size a window of this style needs for the layout's client area.
SIZE WindowSizeForClient(HWND window, DWORD style, DWORD ex_style, UINT layout_dpi, UINT dpi);

// The hint never scrolls when its text, the field's margins and the caret fit.
form::PixelSize HintNeed(HWND field, HFONT font, std::string_view text);

// The caption clear of the button's edge, the default frame and the focus ring.
form::PixelSize CaptionNeed(HWND button, HFONT font, std::string_view text, UINT dpi);

}  // namespace quorvel::win32::layout
