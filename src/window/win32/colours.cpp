#include "window/win32/colours.h"

#include "window/win32/controls.h"

namespace quorvel::win32 {

int SystemColourIndex(form::SystemColour colour) {
  switch (colour) {
    case form::SystemColour::kButtonText:
      return COLOR_BTNTEXT;
    case form::SystemColour::kButtonFace:
      return COLOR_BTNFACE;
    case form::SystemColour::kWindowBackground:
      return COLOR_WINDOW;
    case form::SystemColour::kNone:
      break;
  }
  return COLOR_BTNFACE;  // not asked for: the form's background never names none
}

LRESULT ColourControl(const MainWindow& main_window, HDC dc, HWND child, LRESULT fallback) {
  const form::Control* control = ControlOf(main_window, child);
  if (control == nullptr) return fallback;
  if (control->text_colour != form::SystemColour::kNone) {
    SetTextColor(dc, GetSysColor(SystemColourIndex(control->text_colour)));
  }
  if (control->background == form::SystemColour::kNone) return fallback;
  SetBkColor(dc, GetSysColor(SystemColourIndex(control->background)));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(SystemColourIndex(control->background)));
}

}  // namespace quorvel::win32
