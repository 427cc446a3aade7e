// The yardstick for Quorvel.exe: the least Win32 window of its kind, one
// button over a white area, at the same size.
#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

namespace {

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  // Destroying the window does not end the thread's message loop; the quit message posted here
  // does, with exit code 0.
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/,
                    int nShowCmd) {
#ifdef BARE_THEMED
  const INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common);
#endif
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = Proc;
  window_class.hInstance = hInstance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = L"BareWindow";
  RegisterClassExW(&window_class);
  RECT rect{0, 0, 212, 87};
  // Grows the 212 x 87 client area by the caption and borders. Left and top turn negative, so the
  // outer size passed below is right minus left and bottom minus top.
  AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
  HWND window = CreateWindowExW(0, L"BareWindow", L"Bare window", WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, rect.right - rect.left,
                                rect.bottom - rect.top, nullptr, nullptr, hInstance, nullptr);
  // Child coordinates count from the client area's corner: the button spans 16 to 105 across and
  // 32 to 57 down.
  CreateWindowExW(0, L"BUTTON", L"Button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 16, 32, 89, 25,
                  window, nullptr, hInstance, nullptr);
  ShowWindow(window, nShowCmd);
  MSG message;
  // GetMessageW returns 0 for WM_QUIT and -1 on an error, so testing for more than 0 ends the loop
  // on both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
