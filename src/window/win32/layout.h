// The Win32 window's layout: the DPI it is drawn at, from its texts in the
// user's font, its controls placed at that DPI, and the layout again when the
// window's DPI or the desktop's settings change.
#pragma once

#include <windows.h>

#include "window/win32/main_window.h"

namespace quorvel::win32 {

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

// The call that gives the system's metrics at a DPI, where the system has it
// (SystemParametersInfoForDpi, from Windows 10 1607 on).
using MetricsForDpi = BOOL(WINAPI*)(UINT action, UINT size, void* metrics, UINT flags, UINT dpi);

// The system's message font at `dpi`, asking only what `metrics_for_dpi`
// offers: without it, as Windows 7 and 8.1 have it, scaled from the system's DPI.
LOGFONTW MessageLogFont(UINT dpi, MetricsForDpi metrics_for_dpi);

// Sets the font for `dpi` and the layout at the DPI its texts need.
void LayOut(MainWindow& main_window, UINT dpi, bool size_window = true);

// Follows the system's suggested rectangle for a new DPI and lays out again.
void FollowDpiChange(MainWindow& main_window, UINT dpi, const RECT& suggested);

// Takes the desktop's colours and font again and lays out as a start would;
// a window the user has sized keeps its size.
void FollowDesktopChange(MainWindow& main_window);

}  // namespace quorvel::win32
