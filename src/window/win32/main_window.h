// The described window as Win32 builds it: its state, its window procedure,
// what it paints itself, and the one error box that ends it.
#pragma once

#include <windows.h>

#include <array>

#include "report/failure_report.h"
#include "window/form.h"
#include "window/win32/colours.h"
#include "window/win32/pictures.h"

namespace quorvel::win32 {

inline constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
inline constexpr DWORD kWindowExStyle = 0;

struct MainWindow {
  HWND window = nullptr;
  // By their place in form::kControls; a picture area has no window.
  std::array<HWND, form::kControls.size()> controls{};
  HWND default_button = nullptr;  // the one Enter presses, where the form names one
  HWND first_tab_stop = nullptr;  // focused when the window opens
  HWND focus = nullptr;           // given back when the window is activated again
  HFONT font = nullptr;
  Colours colours;
  Pictures pictures;
  UINT layout_dpi = 0;
  bool following_desktop = false;  // a follow of the desktop's changes is posted
  int exit_status = 0;
};

// The window with its controls, laid out at its DPI and shown as `show` asks;
// the pictures the first paint did not need follow it. False where Windows
// would not make the window.
bool CreateMainWindow(MainWindow& main_window, HINSTANCE instance, int show);

// Shows the box owned by the window, then destroys the window, which ends the
// program with status 1.
void ReportAndEnd(HWND window, const FailureReport& box);

}  // namespace quorvel::win32
