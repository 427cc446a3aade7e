// The form's text controls as native windows: each kind's window class and
// style, the room its text needs, and what its notifications mean.
#pragma once

#include <windows.h>

#include "window/form.h"
#include "window/win32/main_window.h"

namespace quorvel::win32 {

// The text controls as native windows, in the tab order the form gives.
void CreateControls(MainWindow& main_window);

// The form's entry for a control's window; nullptr for any other window.
const form::Control* ControlOf(const MainWindow& main_window, HWND child);

// What the control's text needs in `font` at `dpi`, with the margins, border
// and focus ring its kind keeps around it.
form::PixelSize TextNeedOf(const form::Control& control, HWND child, HFONT font, UINT dpi);

// Whether the notification presses the control, which runs its action; one
// the kind handles itself (a field left shows its start again) does not.
bool Pressed(const form::Control& control, HWND child, WORD code);

}  // namespace quorvel::win32
