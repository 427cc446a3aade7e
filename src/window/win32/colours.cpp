/*
 * Keeps one snapshot of the system's colours and colours the controls from it. Take fills it in
 * order, a colour and a brush for each role, then a text colour for each control, and
 * ColourControl only reads it. Take must run before the first colouring: until then the colours
 * are zero and the brushes null. A brush handed out still belongs to Colours and lasts until the
 * next Take.
 */
#include "window/win32/colours.h"

#include "window/contrast.h"
#include "window/win32/controls.h"
#include "window/win32/main_window.h"

namespace quorvel::win32 {
namespace {

// A COLORREF holds red in its lowest byte, so 0x0000FF becomes {255, 0, 0}.
Rgb RgbOf(COLORREF colour) { return {GetRValue(colour), GetGValue(colour), GetBValue(colour)}; }

std::size_t Slot(form::SystemColour role) { return static_cast<std::size_t>(role); }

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

Colours::~Colours() {
  for (HBRUSH brush : brushes_) {
    if (brush != nullptr) DeleteObject(brush);
  }
}

void Colours::Take() {
  // The kNone slot is filled too, with the button face, so Of has a value below for a control that
  // names no text colour.
  for (std::size_t role = 0; role < kRoles; ++role) {
    colours_.at(role) = GetSysColor(SystemColourIndex(static_cast<form::SystemColour>(role)));
    if (brushes_.at(role) != nullptr) DeleteObject(brushes_.at(role));
    brushes_.at(role) = CreateSolidBrush(colours_.at(role));
  }
  for (std::size_t i = 0; i < form::kControls.size(); ++i) {
    const form::Control& control = form::kControls[i];
    const COLORREF text = Of(control.text_colour);
    // Without a background of its own, a control has no ground to compare with, and its text
    // colour stands.
    const bool legible = control.background == form::SystemColour::kNone ||
                         IsLegibleOn(RgbOf(text), RgbOf(Of(control.background)));
    texts_.at(i) = legible ? text : Of(form::kLegibleText);
  }
}

COLORREF Colours::Of(form::SystemColour role) const { return colours_.at(Slot(role)); }

HBRUSH Colours::BrushOf(form::SystemColour role) const { return brushes_.at(Slot(role)); }

COLORREF Colours::TextOf(std::size_t control) const { return texts_.at(control); }

LRESULT ColourControl(const MainWindow& main_window, HDC dc, HWND child, LRESULT fallback) {
  const form::Control* control = ControlOf(main_window, child);
  if (control == nullptr) return fallback;
  const Colours& colours = main_window.colours;
  // ControlOf points into form::kControls, so the distance from its start is the index TextOf
  // expects.
  const auto index = static_cast<std::size_t>(control - form::kControls.data());
  if (control->text_colour != form::SystemColour::kNone) SetTextColor(dc, colours.TextOf(index));
  if (control->background == form::SystemColour::kNone) return fallback;
  SetBkColor(dc, colours.Of(control->background));
  return reinterpret_cast<LRESULT>(colours.BrushOf(control->background));
}

}  // namespace quorvel::win32
