#include "window/win32/colours.h"

#include "window/contrast.h"
#include "window/win32/controls.h"

namespace quorvel::win32 {
namespace {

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

LRESULT ColourControl(const MainWindow& main_window, HDC dc, HWND child, LRESULT fallback) {
  const form::Control* control = ControlOf(main_window, child);
  if (control == nullptr) return fallback;
  if (control->text_colour != form::SystemColour::kNone) SetTextColor(dc, TextColour(*control));
  if (control->background == form::SystemColour::kNone) return fallback;
  SetBkColor(dc, GetSysColor(SystemColourIndex(control->background)));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(SystemColourIndex(control->background)));
}

}  // namespace quorvel::win32
