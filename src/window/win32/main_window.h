// The described window as Win32 builds it: its controls, their layout at the
// display's DPI, its colours and the pictures it paints itself.
#pragma once

#include <windows.h>

#include <array>

#include "window/form.h"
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
  Pictures pictures;
  UINT layout_dpi = 0;
  int exit_status = 0;
};

// The text controls as native windows, in the tab order the form gives.
void CreateControls(MainWindow& main_window);

// Sets the font for `dpi` and the layout at the DPI its texts need.
void LayOut(MainWindow& main_window, UINT dpi, bool size_window = true);

// Follows the system's suggested rectangle for a new DPI and lays out again.
void FollowDpiChange(MainWindow& main_window, UINT dpi, const RECT& suggested);

// The form's background, and over it the pictures in their stacking order.
void PaintClient(const MainWindow& main_window, HDC dc);

// Colours a text control by the roles the form gives it: sets them in `dc`
// and returns the background's brush, or `fallback` where it gives none.
LRESULT ColourControl(const MainWindow& main_window, HDC dc, HWND child, LRESULT fallback);

// The form's entry for a control's window; nullptr for any other window.
const form::Control* ControlOf(const MainWindow& main_window, HWND child);

// Tab selects the whole hint, which scrolls to its end where it is too long;
// leaving the field shows its start again.
void ShowFromStart(HWND field);

// The system's index of a colour role.
int SystemColourIndex(form::SystemColour colour);

}  // namespace quorvel::win32
