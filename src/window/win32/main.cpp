// The Win32 front end: builds the described window from native controls and
// runs the reset when its button is pressed.
#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <string>

#include "resource_ids.h"
#include "window/error_box.h"
#include "window/form.h"
#include "window/win32/layout.h"
#include "window/win32/pictures.h"
#include "window/win32/system_function.h"
#include "window/win32/wide.h"

namespace {

namespace form = quorvel::form;
using form::Control;
using form::ControlKind;
using form::SystemColour;
using quorvel::win32::LoadPicture;
using quorvel::win32::PaintPicture;
using quorvel::win32::PictureResource;
using quorvel::win32::Widen;
namespace layout = quorvel::win32::layout;

constexpr wchar_t kClassName[] = L"QuorvelForm1";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = 0;
constexpr int kFirstControlId = 100;
constexpr std::size_t kControlCount = form::kControls.size();

struct Form {
  HWND window = nullptr;
  std::array<HWND, kControlCount> controls{};
  HWND button = nullptr;
  HWND focus = nullptr;  // given back when the window is activated again
  HFONT font = nullptr;
  std::array<HBITMAP, kControlCount> pictures{};
  std::array<int, kControlCount> picture_resources{};  // the drawings they come from
  bool painted = false;                                // the head waits for the first paint
  UINT layout_dpi = 0;
  int exit_status = 0;
};

int Pixels(int twips, UINT dpi) { return form::TwipsToPixels(twips, static_cast<int>(dpi)); }

int SystemColourIndex(SystemColour colour) {
  switch (colour) {
    case SystemColour::kButtonText:
      return COLOR_BTNTEXT;
    case SystemColour::kButtonFace:
      return COLOR_BTNFACE;
    case SystemColour::kWindowBackground:
      return COLOR_WINDOW;
    case SystemColour::kNone:
      break;
  }
  return -1;
}

Form& FormOf(HWND window) {
  return *reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

const Control* ControlOf(const Form& form, HWND child) {
  const auto* const found = std::find(form.controls.begin(), form.controls.end(), child);
  if (found == form.controls.end()) return nullptr;
  return &form::kControls[static_cast<std::size_t>(found - form.controls.begin())];
}

// What each text control needs in the font it has been given.
std::array<form::TextNeed, form::kTextControlCount> TextNeeds(const Form& form, HFONT font,
                                                              UINT dpi) {
  std::array<form::TextNeed, form::kTextControlCount> needs{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const Control& control = form::kControls[i];
    if (control.kind == ControlKind::kTextField) {
      needs.at(count++) = {&control, layout::HintNeed(form.controls[i], font, control.text)};
    } else if (control.kind == ControlKind::kPushButton) {
      needs.at(count++) = {&control,
                           layout::CaptionNeed(form.controls[i], font, control.text, dpi)};
    }
  }
  return needs;
}

// The head is not needed for the first paint, and loading it (OLE's decoder,
// or shrinking a larger drawing) is the slowest step of start-up.
bool WaitsForFirstPaint(const Control& control) { return control.picture == form::Picture::kHead; }

// The pictures not yet loaded; the head only once the window has been painted.
void LoadPictures(Form& form) {
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const int resource = form.picture_resources[i];
    if (form.pictures[i] != nullptr || resource == 0) continue;
    if (WaitsForFirstPaint(form::kControls[i]) && !form.painted) continue;
    const form::TwipRect& bounds = form::kControls[i].bounds;
    form.pictures[i] = LoadPicture(
        resource, {Pixels(bounds.width, form.layout_dpi), Pixels(bounds.height, form.layout_dpi)});
    InvalidateRect(form.controls[i], nullptr, FALSE);
  }
}

// Each picture as drawn for the layout's DPI, or the nearest drawing above it.
void ChoosePictures(Form& form, UINT layout_dpi) {
  if (layout_dpi == form.layout_dpi) return;
  form.layout_dpi = layout_dpi;
  for (std::size_t i = 0; i < kControlCount; ++i) {
    if (form.pictures[i] != nullptr) DeleteObject(form.pictures[i]);
    form.pictures[i] = nullptr;
    form.picture_resources[i] =
        PictureResource(form::kControls[i].picture, static_cast<int>(layout_dpi));
  }
  LoadPictures(form);
}

// The font stays the user's, at the window's DPI; the layout grows from that
// DPI until every text fits, and the window's client area with it unless the
// user has given the window a size of their own.
void LayOut(Form& form, UINT dpi, bool size_window = true) {
  HFONT font = layout::MessageFont(dpi);
  for (HWND control : form.controls) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  const auto needs = TextNeeds(form, font, dpi);
  const auto layout_dpi = static_cast<UINT>(form::LayoutDpi(static_cast<int>(dpi), needs));
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const form::TwipRect& bounds = form::kControls[i].bounds;
    SetWindowPos(form.controls[i], nullptr, Pixels(bounds.left, layout_dpi),
                 Pixels(bounds.top, layout_dpi), Pixels(bounds.width, layout_dpi),
                 Pixels(bounds.height, layout_dpi), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (size_window) {
    const SIZE size = layout::WindowSizeForClient(form.window, kStyle, kExStyle, layout_dpi, dpi);
    SetWindowPos(form.window, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ChoosePictures(form, layout_dpi);
  RedrawWindow(form.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  if (form.font != nullptr) DeleteObject(form.font);
  form.font = font;
}

// Once the window has been painted: the head.
void LoadDecodedPictures(Form& form) {
  form.painted = true;
  LoadPictures(form);
}

// Tab selects the whole hint, which scrolls to its end where it is too long;
// leaving the field shows its start again.
void ShowFromStart(HWND field) {
  SendMessageW(field, EM_SETSEL, 0, 0);
  SendMessageW(field, EM_SCROLLCARET, 0, 0);
}

HWND CreateControl(const Form& form, const Control& control, int id) {
  const wchar_t* window_class = L"STATIC";
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  switch (control.kind) {
    case ControlKind::kTextField:
      window_class = L"EDIT";
      // A hint, never read: it may be selected and copied, not edited.
      style |= WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY;
      break;
    case ControlKind::kPushButton:
      window_class = L"BUTTON";
      style |= WS_TABSTOP | (control.is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      break;
    case ControlKind::kPicture:
      style |= SS_OWNERDRAW;
      break;
  }
  const std::wstring text = Widen(control.text);
  return CreateWindowExW(0, window_class, text.c_str(), style, 0, 0, 0, 0, form.window,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

// The dialog manager tabs through children in z-order, so the tab stops go
// on top in tab order; they do not overlap, so the picture is unchanged.
// Below them the rest keep their described stacking.
void CreateControls(Form& form) {
  std::array<std::size_t, kControlCount> order{};
  for (std::size_t i = 0; i < kControlCount; ++i) order[i] = i;
  const auto rank = [](std::size_t i) {
    const int tab = form::kControls[i].tab_index;
    return tab == form::kNoTabStop ? static_cast<int>(kControlCount) : tab;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
  for (const std::size_t i : order) {
    const Control& control = form::kControls[i];
    HWND child = CreateControl(form, control, kFirstControlId + static_cast<int>(i));
    SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    form.controls[i] = child;
    if (control.kind == ControlKind::kPushButton) form.button = child;
  }
}

LRESULT ColourControl(const Form& form, HDC dc, HWND child) {
  const Control* control = ControlOf(form, child);
  if (control == nullptr || control->background == SystemColour::kNone) return 0;
  SetTextColor(dc, GetSysColor(SystemColourIndex(control->text_colour)));
  SetBkColor(dc, GetSysColor(SystemColourIndex(control->background)));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(SystemColourIndex(control->background)));
}

// Shown owned by the window and modal; then the window goes, and with it the
// program, with status 1: WM_DESTROY posts the one quit message.
void ReportAndEnd(HWND window, const quorvel::ErrorBox& box) {
  MessageBoxW(window, Widen(quorvel::FullText(box)).c_str(), Widen(box.title).c_str(),
              MB_OK | MB_ICONERROR);
  FormOf(window).exit_status = 1;
  DestroyWindow(window);
}

void ClearClicked(const Form& form) {
  if (const auto box = quorvel::ClearBanListOrReport()) ReportAndEnd(form.window, *box);
}

bool HasLayoutSize(const Form& form) {
  RECT client{};
  GetClientRect(form.window, &client);
  return client.right == Pixels(form::kClientWidth, form.layout_dpi) &&
         client.bottom == Pixels(form::kClientHeight, form.layout_dpi);
}

// The system's rectangle keeps the window under the pointer while it is
// dragged across monitors, and scales the size it had, even one the user gave.
// A window of the layout's size then takes the new layout's size, which the
// scaled one misses where the font needs another step.
void FollowDpiChange(Form& form, UINT dpi, const RECT& suggested) {
  const bool as_laid_out = HasLayoutSize(form);
  SetWindowPos(form.window, nullptr, suggested.left, suggested.top,
               suggested.right - suggested.left, suggested.bottom - suggested.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  LayOut(form, dpi, as_laid_out);
}

LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    form->window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  if (GetWindowLongPtrW(window, GWLP_USERDATA) == 0) {
    return DefWindowProcW(window, message, wparam, lparam);
  }
  Form& form = FormOf(window);
  switch (message) {
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lparam) == form.button && HIWORD(wparam) == BN_CLICKED) {
        ClearClicked(form);
      } else if (HIWORD(wparam) == EN_KILLFOCUS) {
        ShowFromStart(reinterpret_cast<HWND>(lparam));
      }
      return 0;
    case DM_GETDEFID:  // Enter presses the button
      return MAKELRESULT(GetDlgCtrlID(form.button), DC_HASDEFID);
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        form.focus = GetFocus();
      } else {
        SetFocus(form.focus != nullptr ? form.focus : form.button);
      }
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (const LRESULT brush =
              ColourControl(form, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam))) {
        return brush;
      }
      break;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      const Control* control = ControlOf(form, item.hwndItem);
      if (control == nullptr) break;
      PaintPicture(item, form.pictures[static_cast<std::size_t>(control - form::kControls.data())]);
      return TRUE;
    }
    case WM_DPICHANGED:
      FollowDpiChange(form, HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_DESTROY:
      for (HBITMAP picture : form.pictures) {
        if (picture != nullptr) DeleteObject(picture);
      }
      PostQuitMessage(form.exit_status);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// An exception must not cross the system's frames: it ends the program here,
// reported in the error box like a failed reset.
LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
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

bool RegisterFormClass(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = FormProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  const auto icon = [&](int metric_x, int metric_y) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_QUORVEL), IMAGE_ICON,
                                         GetSystemMetrics(metric_x), GetSystemMetrics(metric_y),
                                         LR_DEFAULTCOLOR));
  };
  window_class.hIcon = icon(SM_CXICON, SM_CYICON);
  window_class.hIconSm = icon(SM_CXSMICON, SM_CYSMICON);
  window_class.hbrBackground = GetSysColorBrush(SystemColourIndex(form::kBackground));
  window_class.lpszClassName = kClassName;
  return RegisterClassExW(&window_class) != 0;
}

// The program sits in a game folder that others fill. A DLL that a system
// library loads later by bare name must come from the system folder, not
// from there. Windows 7 has the call only with its update KB2533623.
void RestrictDllSearch() {
  auto* const restrict_search = quorvel::win32::SystemFunction<BOOL WINAPI(DWORD)>(
      GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
  if (restrict_search != nullptr) restrict_search(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// Returns the exit status.
int RunMessageLoop(const Form& form) {
  MSG message;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return 1;  // no message came, only an error
    // The dialog manager gives Tab, Space and Enter their usual meaning.
    if (!IsDialogMessageW(form.window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

}  // namespace

// The command line is not read; only the shell's show state is honoured.
int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/,
                    int nShowCmd) {
  RestrictDllSearch();
  const INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common);
  if (!RegisterFormClass(hInstance)) return 1;
  Form form;
  const std::wstring caption = Widen(form::kCaption);
  if (CreateWindowExW(kExStyle, kClassName, caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, hInstance,
                      &form) == nullptr) {
    return 1;
  }
  CreateControls(form);
  LayOut(form, layout::DpiOf(form.window));
  ShowWindow(form.window, nShowCmd);
  RedrawWindow(form.window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  LoadDecodedPictures(form);

  const int status = RunMessageLoop(form);
  if (form.font != nullptr) DeleteObject(form.font);  // the controls are gone by now
  return status;
}
