// The Win32 front end: the entry, which builds the described window, and the
// message loop.
#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include "win32/dll_safety.h"
#include "window/win32/arguments.h"
#include "window/win32/main_window.h"

namespace {

using quorvel::win32::MainWindow;

// Returns the exit status.
int RunMessageLoop(const MainWindow& main_window) {
  MSG message;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return 1;  // no message came, only an error
    // The dialog manager gives Tab, Space and Enter their usual meaning.
    if (!IsDialogMessageW(main_window.window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

}  // namespace

// Of the command line only its presence counts: Quorvel.exe takes no
// argument. The shell's show state is honoured.
int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR lpCmdLine,
                    int nShowCmd) {
  quorvel::win32::RestrictDllSearch();
  quorvel::win32::GuardRedirections();
  if (quorvel::win32::HasArguments(lpCmdLine)) {
    quorvel::win32::RefuseArguments();
    return quorvel::win32::kArgumentsRefused;
  }
  const INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common);
  MainWindow main_window;
  if (!quorvel::win32::CreateMainWindow(main_window, hInstance, nShowCmd)) return 1;

  const int status = RunMessageLoop(main_window);
  if (main_window.font != nullptr) DeleteObject(main_window.font);  // the controls are gone by now
  return status;
}
