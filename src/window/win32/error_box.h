// The error box as a Win32 message box.
#pragma once

#include <windows.h>

#include "report/failure_report.h"

namespace quorvel::win32 {

// Shows the box owned by `window` and modal, and returns when it is closed.
void ShowErrorBox(HWND window, const FailureReport& box);

}  // namespace quorvel::win32
