// Prints whether the window of this title is minimized, as Windows keeps it:
// Wine without a window manager leaves a minimized window on the screen.
// With "hint" after the title, prints the hint field's selection instead.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {  // NOLINT(readability-identifier-naming): fixed name
  if (argc != 2 && argc != 3) return 2;
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) return 1;
  if (argc == 2) {
    std::printf("minimized %d\n", IsIconic(window) != 0 ? 1 : 0);
    return 0;
  }
  if (std::wcscmp(argv[2], L"hint") != 0) return 2;
  HWND field = FindWindowExW(window, nullptr, L"Edit", nullptr);
  if (field == nullptr) return 1;
  // Both ends packed in the result, so no pointer crosses the processes.
  const auto selection = static_cast<DWORD>(SendMessageW(field, EM_GETSEL, 0, 0));
  std::printf("selection %u %u\n", LOWORD(selection), HIWORD(selection));
  return 0;
}
