// Prints whether the window of this title is minimized, as Windows keeps it:
// Wine without a window manager leaves a minimized window on the screen.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {  // NOLINT(readability-identifier-naming): fixed name
  if (argc != 2) return 2;
  HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) return 1;
  std::printf("minimized %d\n", IsIconic(window) != 0 ? 1 : 0);
  return 0;
}
