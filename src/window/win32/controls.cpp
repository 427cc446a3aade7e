// The form's text controls as native windows, and their colours.
#include <algorithm>
#include <string>

#include "window/contrast.h"
#include "window/win32/main_window.h"
#include "window/win32/wide.h"

namespace quorvel::win32 {
namespace {

constexpr int kFirstControlId = 100;

HWND CreateControl(HWND parent, const form::Control& control, int id) {
  const wchar_t* window_class = L"STATIC";
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  if (control.tab_index != form::kNoTabStop) style |= WS_TABSTOP;
  switch (control.kind) {
    case form::ControlKind::kTextField:
      window_class = L"EDIT";
      // A hint, never read: it may be selected and copied, not edited.
      style |= ES_AUTOHSCROLL | ES_READONLY;
      break;
    case form::ControlKind::kPushButton:
      window_class = L"BUTTON";
      style |= control.is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
      break;
    case form::ControlKind::kPicture:
      return nullptr;  // painted by the window itself
  }
  const std::wstring text = Widen(control.text);
  return CreateWindowExW(0, window_class, text.c_str(), style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

Rgb RgbOf(COLORREF colour) { return {GetRValue(colour), GetGValue(colour), GetBValue(colour)}; }

// The text's colour in the scheme, where it can be read on its ground.
COLORREF TextColour(const form::Control& control) {
  const COLORREF text = GetSysColor(SystemColourIndex(control.text_colour));
  if (control.background == form::SystemColour::kNone) return text;
  const COLORREF ground = GetSysColor(SystemColourIndex(control.background));
  if (IsLegibleOn(RgbOf(text), RgbOf(ground))) return text;
  return GetSysColor(SystemColourIndex(form::kLegibleText));
}

}  // namespace

const form::Control* ControlOf(const MainWindow& main_window, HWND child) {
  const auto& controls = main_window.controls;
  const auto* const found = std::find(controls.begin(), controls.end(), child);
  if (child == nullptr || found == controls.end()) return nullptr;
  return &form::kControls[static_cast<std::size_t>(found - controls.begin())];
}

int SystemColourIndex(form::SystemColour colour) {
  switch (colour) {
    case form::SystemColour::kButtonText:
      return COLOR_BTNTEXT;
    case form::SystemColour::kButtonFace:
      return COLOR_BTNFACE;
    case form::SystemColour::kWindowBackground:
      return COLOR_WINDOW;
    case form::SystemColour::kWindowText:
      return COLOR_WINDOWTEXT;
    case form::SystemColour::kNone:
      break;
  }
  return COLOR_BTNFACE;  // not asked for: the form's background never names none
}

// The dialog manager tabs through children in z-order, so they are stacked
// in tab order, those without a tab stop below in the form's order. They do
// not overlap, so the picture is unchanged; the pictures lie under them all.
void CreateControls(MainWindow& main_window) {
  for (const std::size_t i : form::kTabOrder) {
    const form::Control& control = form::kControls[i];
    HWND child = CreateControl(main_window.window, control, kFirstControlId + static_cast<int>(i));
    if (child == nullptr) continue;
    SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    main_window.controls[i] = child;
    if (control.is_default) main_window.default_button = child;
    if (main_window.first_tab_stop == nullptr && control.tab_index != form::kNoTabStop) {
      main_window.first_tab_stop = child;
    }
  }
}

LRESULT ColourControl(const MainWindow& main_window, HDC dc, HWND child, LRESULT fallback) {
  const form::Control* control = ControlOf(main_window, child);
  if (control == nullptr) return fallback;
  if (control->text_colour != form::SystemColour::kNone) SetTextColor(dc, TextColour(*control));
  if (control->background == form::SystemColour::kNone) return fallback;
  SetBkColor(dc, GetSysColor(SystemColourIndex(control->background)));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(SystemColourIndex(control->background)));
}

void ShowFromStart(HWND field) {
  SendMessageW(field, EM_SETSEL, 0, 0);
  SendMessageW(field, EM_SCROLLCARET, 0, 0);
}

}  // namespace quorvel::win32
