#include "window/win32/main_window.h"

#include <string>

#include "resource_ids.h"
#include "win32/wide.h"
#include "window/action.h"
#include "window/win32/colours.h"
#include "window/win32/controls.h"
#include "window/win32/error_box.h"
#include "window/win32/layout.h"

namespace quorvel::win32 {
namespace {

constexpr wchar_t kClassName[] = L"QuorvelForm1";

// Posted once for a run of desktop changes, which the window then follows
// once, after all of them.
constexpr UINT kFollowDesktop = WM_APP;

MainWindow& MainWindowOf(HWND window) {
  return *reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// A control's action when it is pressed; any other notification its kind handles.
void Command(MainWindow& main_window, HWND child, WORD code) {
  const form::Control* control = ControlOf(main_window, child);
  if (control == nullptr || !Pressed(*control, child, code)) return;
  if (const auto box = RunAction(control->action)) ReportAndEnd(main_window.window, *box);
}

// The form's background, and over it the pictures in their stacking order.
void PaintClient(const MainWindow& main_window, HDC dc) {
  RECT client{};
  GetClientRect(main_window.window, &client);
  FillRect(dc, &client, main_window.colours.BrushOf(form::kBackground));
  main_window.pictures.Paint(dc);
}

void Paint(const MainWindow& main_window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(main_window.window, &paint);
  if (dc == nullptr) return;
  PaintClient(main_window, dc);
  EndPaint(main_window.window, &paint);
}

// The scheme, a theme or a setting changed: colours, font and layout are taken
// again once the messages of this change have all come.
void DesktopChanged(MainWindow& main_window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SYSCOLORCHANGE) {  // common controls hear of it only from their parent
    for (HWND control : main_window.controls) {
      if (control != nullptr) SendMessageW(control, message, wparam, lparam);
    }
  }
  if (!main_window.following_desktop) {
    main_window.following_desktop = PostMessageW(main_window.window, kFollowDesktop, 0, 0) != 0;
  }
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
      return ColourControl(main_window, reinterpret_cast<HDC>(wparam),
                           reinterpret_cast<HWND>(lparam),
                           DefWindowProcW(window, message, wparam, lparam));
    case WM_ERASEBKGND:
      return 1;  // the paint covers the whole client area
    case WM_PAINT:
      Paint(main_window);
      return 0;
    case WM_PRINTCLIENT:  // a themed control draws what lies behind its corners
      PaintClient(main_window, reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_DPICHANGED:
      FollowDpiChange(main_window, HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
    case WM_SETTINGCHANGE:
      DesktopChanged(main_window, message, wparam, lparam);
      break;
    case kFollowDesktop:
      main_window.following_desktop = false;
      FollowDesktopChange(main_window);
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
    ReportAndEnd(window, UnexpectedFailureReport());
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
  // A colour's index, not a brush, so that it follows the scheme.
  window_class.hbrBackground =
      reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(SystemColourIndex(form::kBackground) + 1));
  window_class.lpszClassName = kClassName;
  return RegisterClassExW(&window_class) != 0;
}

}  // namespace

// Shown owned by the window and modal; then the window goes, and with it the
// program, with status 1: WM_DESTROY posts the one quit message. A window
// whose state is not yet attached never gets that far, so it posts its own.
void ReportAndEnd(HWND window, const FailureReport& box) {
  ShowErrorBox(window, box);
  if (GetWindowLongPtrW(window, GWLP_USERDATA) != 0) {
    MainWindowOf(window).exit_status = 1;
  } else {
    PostQuitMessage(1);
  }
  DestroyWindow(window);
}

bool CreateMainWindow(MainWindow& main_window, HINSTANCE instance, int show) {
  if (!RegisterWindowClass(instance)) return false;
  main_window.colours.Take();
  const std::wstring caption = Widen(form::kCaption);
  if (CreateWindowExW(kWindowExStyle, kClassName, caption.c_str(), kWindowStyle, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
                      &main_window) == nullptr) {
    return false;
  }
  CreateControls(main_window);
  LayOut(main_window, DpiOf(main_window.window));
  ShowWindow(main_window.window, show);
  RedrawWindow(main_window.window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  main_window.pictures.Painted(main_window.window);
  return true;
}

}  // namespace quorvel::win32
