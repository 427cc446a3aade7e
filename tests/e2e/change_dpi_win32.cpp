// Tells a window that its monitor's DPI changed, with the rectangle Windows
// would suggest, as Windows does when a window moves to a monitor of another
// DPI; Wine never does. The rectangle is the window's scaled by the change,
// moved by DX, DY if given, or with "keep" the window's own, as Windows
// suggests where a window the user sized already fits. The rectangle is written into the window's
// process, since this message's pointer is not carried across processes.
// Prints the rectangle suggested and the one the window has afterwards.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

int Number(const wchar_t* text) { return static_cast<int>(std::wcstol(text, nullptr, 10)); }

void Print(const char* what, const RECT& rect) {
  std::printf("%s %ld %ld %ld %ld\n", what, rect.left, rect.top, rect.right, rect.bottom);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {  // NOLINT(readability-identifier-naming): fixed name
  const bool keep = argc == 5 && std::wcscmp(argv[4], L"keep") == 0;
  if (argc != 4 && argc != 6 && !keep) return 2;
  HWND window = FindWindowW(nullptr, argv[1]);
  const int old_dpi = Number(argv[2]);
  const int new_dpi = Number(argv[3]);
  const int dx = argc == 6 ? Number(argv[4]) : 0;
  const int dy = argc == 6 ? Number(argv[5]) : 0;
  if (window == nullptr || old_dpi <= 0 || new_dpi <= 0) return 1;
  RECT suggested{};
  GetWindowRect(window, &suggested);
  if (!keep) {
    OffsetRect(&suggested, dx, dy);
    suggested.right = suggested.left + MulDiv(suggested.right - suggested.left, new_dpi, old_dpi);
    suggested.bottom = suggested.top + MulDiv(suggested.bottom - suggested.top, new_dpi, old_dpi);
  }
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, id);
  if (process == nullptr) return 1;
  void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT, PAGE_READWRITE);
  int status = 1;
  if (remote != nullptr &&
      WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr) != 0) {
    const auto dpi = static_cast<WORD>(new_dpi);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
    RECT result{};
    GetWindowRect(window, &result);
    Print("suggested", suggested);
    Print("result", result);
    status = 0;
  }
  if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return status;
}
