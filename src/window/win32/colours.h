// The form's colour roles as the system's colours.
#pragma once

#include <windows.h>

#include "window/form.h"
#include "window/win32/main_window.h"

namespace quorvel::win32 {

// The system's index of a colour role.
int SystemColourIndex(form::SystemColour colour);

// Colours a text control by the roles the form gives it: sets them in `dc`
// and returns the background's brush, or `fallback` where it gives none.
LRESULT ColourControl(const MainWindow& main_window, HDC dc, HWND child, LRESULT fallback);

}  // namespace quorvel::win32
