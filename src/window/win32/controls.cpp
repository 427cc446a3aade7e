#include "window/win32/controls.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "win32/system_function.h"
#include "win32/wide.h"

namespace quorvel::win32 {
namespace {

constexpr int kFirstControlId = 100;

// No notification has this code; BN_CLICKED is 0.
constexpr int kNoNotification = -1;

// Room left between the caption and the focus ring, in pixels at 96 dpi.
constexpr int kCaptionMargin = 2;

int Metric(int index, UINT dpi) {
  static auto* const for_dpi = User32Function<int WINAPI(int, UINT)>("GetSystemMetricsForDpi");
  return for_dpi != nullptr ? for_dpi(index, dpi) : GetSystemMetrics(index);
}

SIZE TextExtent(HWND control, HFONT font, std::string_view text) {
  const std::wstring wide = Widen(text);
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return size;
}

// The hint never scrolls when its text, the field's margins (set from the
// font) and the caret after the last letter fit inside the field.
form::PixelSize FieldNeed(HWND field, HFONT font, std::string_view text, UINT /*dpi*/) {
  const SIZE extent = TextExtent(field, font, text);
  const auto margins = static_cast<DWORD>(SendMessageW(field, EM_GETMARGINS, 0, 0));
  UINT caret = 1;
  SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &caret, 0);
  RECT frame{};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(field, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(field, GWL_EXSTYLE)));
  return {extent.cx + LOWORD(margins) + HIWORD(margins) + static_cast<int>(caret) +
              (frame.right - frame.left),
          extent.cy + (frame.bottom - frame.top)};
}

// The caption stays clear of the button's edge, the default button's frame
// and the focus ring, with a margin inside them.
form::PixelSize ButtonNeed(HWND button, HFONT font, std::string_view text, UINT dpi) {
  const SIZE extent = TextExtent(button, font, text);
  const int margin = MulDiv(kCaptionMargin, static_cast<int>(dpi), form::kReferenceDpi);
  const int across =
      Metric(SM_CXEDGE, dpi) + Metric(SM_CXBORDER, dpi) + Metric(SM_CXFOCUSBORDER, dpi) + margin;
  const int down =
      Metric(SM_CYEDGE, dpi) + Metric(SM_CYBORDER, dpi) + Metric(SM_CYFOCUSBORDER, dpi) + margin;
  return {extent.cx + 2 * across, extent.cy + 2 * down};
}

// Everything about a kind of control that Win32 needs; a picture has none of
// it, being painted by the window itself.
struct Kind {
  const wchar_t* window_class = nullptr;
  DWORD style = 0;
  DWORD default_style = 0;  // in place of `style` for the default button
  form::PixelSize (*need)(HWND control, HFONT font, std::string_view text, UINT dpi) = nullptr;
  int pressed_code = kNoNotification;  // runs the control's action
  // Puts the caret back at the start, so that a text scrolled to its end
  // shows its start again.
  int left_code = kNoNotification;
};

// A hint, never read: it may be selected and copied, not edited.
constexpr Kind kField{.window_class = L"EDIT",
                      .style = ES_AUTOHSCROLL | ES_READONLY,
                      .need = FieldNeed,
                      .left_code = EN_KILLFOCUS};
constexpr Kind kButton{.window_class = L"BUTTON",
                       .style = BS_PUSHBUTTON,
                       .default_style = BS_DEFPUSHBUTTON,
                       .need = ButtonNeed,
                       .pressed_code = BN_CLICKED};
constexpr Kind kNoControl{};

const Kind& KindOf(form::ControlKind kind) {
  switch (kind) {
    case form::ControlKind::kTextField:
      return kField;
    case form::ControlKind::kPushButton:
      return kButton;
    case form::ControlKind::kPicture:
      break;
  }
  return kNoControl;
}

HWND CreateControl(HWND parent, const form::Control& control, int id) {
  const Kind& kind = KindOf(control.kind);
  if (kind.window_class == nullptr) return nullptr;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  if (control.tab_index != form::kNoTabStop) style |= WS_TABSTOP;
  style |= control.is_default ? kind.default_style : kind.style;
  const std::wstring text = Widen(control.text);
  return CreateWindowExW(0, kind.window_class, text.c_str(), style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

const form::Control* ControlOf(const MainWindow& main_window, HWND child) {
  const auto& controls = main_window.controls;
  const auto* const found = std::find(controls.begin(), controls.end(), child);
  if (child == nullptr || found == controls.end()) return nullptr;
  return &form::kControls[static_cast<std::size_t>(found - controls.begin())];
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

form::PixelSize TextNeedOf(const form::Control& control, HWND child, HFONT font, UINT dpi) {
  const Kind& kind = KindOf(control.kind);
  return kind.need != nullptr ? kind.need(child, font, control.text, dpi) : form::PixelSize{};
}

bool Pressed(const form::Control& control, HWND child, WORD code) {
  const Kind& kind = KindOf(control.kind);
  if (code == kind.left_code) {
    SendMessageW(child, EM_SETSEL, 0, 0);
    SendMessageW(child, EM_SCROLLCARET, 0, 0);
  }
  return code == kind.pressed_code;
}

}  // namespace quorvel::win32
