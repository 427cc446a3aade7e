#include "window/win32/error_box.h"

#include "win32/wide.h"

namespace quorvel::win32 {

void ShowErrorBox(HWND window, const FailureReport& box) {
  MessageBoxW(window, Widen(FullText(box)).c_str(), Widen(box.title).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace quorvel::win32
