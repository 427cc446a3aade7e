// Does to the window of this title what a window manager does for a user,
// through the window's own Win32 calls, which every Wine follows: Wine 10
// takes no resize made on the X side and no WM_TAKE_FOCUS without a window
// manager. "size WIDTH HEIGHT" gives the window's client area that size, as
// X sees the window; "activate" makes it the active window, with the
// keyboard focus.
#include <windows.h>

#include <cwchar>
#include <cwctype>

namespace {

constexpr int kUsage = 2;
constexpr int kFailed = 1;

bool IsNumber(const wchar_t* text) {
  if (*text == L'\0') return false;
  for (; *text != L'\0'; ++text) {
    if (std::iswdigit(*text) == 0) return false;
  }
  return true;
}

int Size(HWND window, const wchar_t* width, const wchar_t* height) {
  if (!IsNumber(width) || !IsNumber(height)) return kUsage;
  RECT outer{};
  RECT client{};
  if (GetWindowRect(window, &outer) == 0 || GetClientRect(window, &client) == 0) return kFailed;
  // The frame stays as it is around the client area asked for.
  const int cx = static_cast<int>(std::wcstol(width, nullptr, 10)) + (outer.right - outer.left) -
                 (client.right - client.left);
  const int cy = static_cast<int>(std::wcstol(height, nullptr, 10)) + (outer.bottom - outer.top) -
                 (client.bottom - client.top);
  const UINT keep = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  return SetWindowPos(window, nullptr, 0, 0, cx, cy, keep) != 0 ? 0 : kFailed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {  // NOLINT(readability-identifier-naming): fixed name
  if (argc < 3) return kUsage;
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) return kFailed;
  if (argc == 5 && std::wcscmp(argv[2], L"size") == 0) return Size(window, argv[3], argv[4]);
  if (argc == 3 && std::wcscmp(argv[2], L"activate") == 0) {
    return SetForegroundWindow(window) != 0 ? 0 : kFailed;
  }
  return kUsage;
}
