// The form's colour roles as the system's colours.
#pragma once

#include <windows.h>

#include <array>

#include "window/form.h"

namespace quorvel::win32 {

struct MainWindow;

// The system's index of a colour role.
int SystemColourIndex(form::SystemColour colour);

// The scheme as the window last took it: each role's colour and a brush of
// it, and each control's text colour, so that one reading colours the whole
// window. Taken at start and again after each change of the desktop.
class Colours {
 public:
  Colours() = default;
  Colours(const Colours&) = delete;
  Colours& operator=(const Colours&) = delete;
  ~Colours();

  // Reads the system's colours again and makes their brushes anew.
  void Take();

  [[nodiscard]] COLORREF Of(form::SystemColour role) const;
  [[nodiscard]] HBRUSH BrushOf(form::SystemColour role) const;
  // The control's text colour, or the legible one where it would not read
  // on the control's ground.
  [[nodiscard]] COLORREF TextOf(std::size_t control) const;

 private:
  static constexpr std::size_t kRoles = 5;  // every form::SystemColour

  std::array<COLORREF, kRoles> colours_{};
  std::array<HBRUSH, kRoles> brushes_{};
  std::array<COLORREF, form::kControls.size()> texts_{};
};

// Colours a text control by the roles the form gives it: sets them in `dc`
// and returns the background's brush, or `fallback` where it gives none.
LRESULT ColourControl(const MainWindow& main_window, HDC dc, HWND child, LRESULT fallback);

}  // namespace quorvel::win32
