// The error box as a Win32 message box.
#pragma once

#include <windows.h>

#include "report/error_box.h"

namespace quorvel::win32 {

// Shows the box owned by `window` and modal, and returns when it is closed.
void ShowErrorBox(HWND window, const ErrorBox& box);

}  // namespace quorvel::win32
