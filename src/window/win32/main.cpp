// The Win32 front end: the window procedure and the message loop of the
// described window, which runs the reset when its button is pressed.
#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <string>

#include "resource_ids.h"
#include "window/action.h"
#include "window/error_box.h"
#include "window/form.h"
#include "window/win32/dll_safety.h"
#include "window/win32/layout.h"
#include "window/win32/main_window.h"
#include "window/win32/wide.h"

namespace {

using quorvel::win32::MainWindow;
using quorvel::win32::Widen;

constexpr wchar_t kClassName[] = L"QuorvelForm1";

MainWindow& MainWindowOf(HWND window) {
  return *reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Shown owned by the window and modal; then the window goes, and with it the
// program, with status 1: WM_DESTROY posts the one quit message. A window
// whose state is not yet attached never gets that far, so it posts its own.
void ReportAndEnd(HWND window, const quorvel::ErrorBox& box) {
  MessageBoxW(window, Widen(quorvel::FullText(box)).c_str(), Widen(box.title).c_str(),
              MB_OK | MB_ICONERROR);
  if (GetWindowLongPtrW(window, GWLP_USERDATA) != 0) {
    MainWindowOf(window).exit_status = 1;
  } else {
    PostQuitMessage(1);
  }
  DestroyWindow(window);
}

// A control's action when it is pressed; a text field left shows its start again.
void Command(MainWindow& main_window, HWND child, WORD code) {
  const quorvel::form::Control* control = quorvel::win32::ControlOf(main_window, child);
  if (control == nullptr) return;
  if (control->kind == quorvel::form::ControlKind::kPushButton && code == BN_CLICKED) {
    if (const auto box = quorvel::RunAction(control->action)) ReportAndEnd(main_window.window, *box);
  } else if (control->kind == quorvel::form::ControlKind::kTextField && code == EN_KILLFOCUS) {
    quorvel::win32::ShowFromStart(child);
  }
}

void Paint(const MainWindow& main_window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(main_window.window, &paint);
  if (dc == nullptr) return;
  quorvel::win32::PaintClient(main_window, dc);
  EndPaint(main_window.window, &paint);
}

LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* created =
        static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    created->window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  if (GetWindowLongPtrW(window, GWLP_USERDATA) == 0) {
    return DefWindowProcW(window, message, wparam, lparam);
  }
  MainWindow& main_window = MainWindowOf(window);
  switch (message) {
    case WM_COMMAND:
      Command(main_window, reinterpret_cast<HWND>(lparam), HIWORD(wparam));
      return 0;
    case DM_GETDEFID:  // Enter presses the default button
      if (main_window.default_button == nullptr) return 0;
      return MAKELRESULT(GetDlgCtrlID(main_window.default_button), DC_HASDEFID);
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        main_window.focus = GetFocus();
      } else {
        SetFocus(main_window.focus != nullptr ? main_window.focus : main_window.first_tab_stop);
      }
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      return quorvel::win32::ColourControl(main_window, reinterpret_cast<HDC>(wparam),
                                           reinterpret_cast<HWND>(lparam),
                                           DefWindowProcW(window, message, wparam, lparam));
    case WM_ERASEBKGND:
      return 1;  // the paint covers the whole client area
    case WM_PAINT:
      Paint(main_window);
      return 0;
    case WM_PRINTCLIENT:  // a themed control draws what lies behind its corners
      quorvel::win32::PaintClient(main_window, reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_DPICHANGED:
      quorvel::win32::FollowDpiChange(main_window, HIWORD(wparam),
                                      *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(main_window.exit_status);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// An exception must not cross the system's frames: it ends the program here,
// reported in the error box like a failed reset.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  try {
    return HandleMessage(window, message, wparam, lparam);
  } catch (...) {
    static bool reporting = false;  // the box runs messages of its own
    if (reporting) return 0;
    reporting = true;
    ReportAndEnd(window, quorvel::UnexpectedErrorBox());
    return 0;
  }
}

bool RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  const auto icon = [&](int metric_x, int metric_y) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_QUORVEL), IMAGE_ICON,
                                         GetSystemMetrics(metric_x), GetSystemMetrics(metric_y),
                                         LR_DEFAULTCOLOR));
  };
  window_class.hIcon = icon(SM_CXICON, SM_CYICON);
  window_class.hIconSm = icon(SM_CXSMICON, SM_CYSMICON);
  window_class.hbrBackground =
      GetSysColorBrush(quorvel::win32::SystemColourIndex(quorvel::form::kBackground));
  window_class.lpszClassName = kClassName;
  return RegisterClassExW(&window_class) != 0;
}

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

// The command line is not read; only the shell's show state is honoured.
int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/,
                    int nShowCmd) {
  quorvel::win32::RestrictDllSearch();
  const INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common);
  if (!RegisterWindowClass(hInstance)) return 1;
  MainWindow main_window;
  const std::wstring caption = Widen(quorvel::form::kCaption);
  if (CreateWindowExW(quorvel::win32::kWindowExStyle, kClassName, caption.c_str(),
                      quorvel::win32::kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, nullptr, nullptr, hInstance, &main_window) == nullptr) {
    return 1;
  }
  quorvel::win32::CreateControls(main_window);
  quorvel::win32::LayOut(main_window, quorvel::win32::layout::DpiOf(main_window.window));
  ShowWindow(main_window.window, nShowCmd);
  RedrawWindow(main_window.window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  main_window.pictures.Painted(main_window.window);

  const int status = RunMessageLoop(main_window);
  if (main_window.font != nullptr) DeleteObject(main_window.font);  // the controls are gone by now
  return status;
}
