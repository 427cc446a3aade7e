// The main window, described once for every front end: geometry in twips,
// texts, colours by their role in the user's scheme, stacking and tab order,
// and what pressing each control does. The client size, each entry's box and
// the picture it paints are resources/form.py's, which the build writes into
// form_geometry.h for the code and the artwork and tests read themselves.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <numeric>
#include <span>
#include <string_view>
#include <utility>

#include "form_geometry.h"

namespace quorvel::form {

// Rounds half up, as Windows' MulDiv does, so 1305 twips at 144 dpi are 131 px.
constexpr int TwipsToPixels(int twips, int dpi) {
  return (twips * dpi + kTwipsPerInch / 2) / kTwipsPerInch;
}

// What native control a front end makes of an entry of the table.
enum class ControlKind {
  kTextField,   // one line of text in a field that can be selected and copied, never edited
  kPushButton,  // a button with a caption; pressing it runs its action
  kPicture,     // painted by the window itself, under every control: no control at all
};

constexpr bool IsTextControl(ControlKind kind) { return kind != ControlKind::kPicture; }

// What pressing a control does. A front end runs the control's action, never
// one its kind implies, so a second button would do only what it names.
enum class Action {
  kNone,
  kClearBanList,  // the reset; where it fails, the error box and the end
};

// Colours named by role, so they follow the user's colour scheme. Windows
// takes the system colour of that role; GTK the theme's named colour that
// plays it: the hint's pair, button text on window background, is the
// theme's text on its field colour, and button face is its window colour.
//   kButtonText       COLOR_BTNTEXT    @theme_text_color
//   kButtonFace       COLOR_BTNFACE    @theme_bg_color
//   kWindowBackground COLOR_WINDOW     @theme_base_color
//   kWindowText       COLOR_WINDOWTEXT @theme_text_color
enum class SystemColour { kNone, kButtonText, kButtonFace, kWindowBackground, kWindowText };

inline constexpr int kNoTabStop = -1;

// One entry of the window, and what every front end does with each field.
struct Control {
  // The program's own name for it, unique in the table: GTK names the widget
  // so (its style rules go by it); never shown nor read out.
  std::string_view name;
  ControlKind kind;
  // Where it sits in the client area and how large it is: each of the four
  // turned into pixels at the layout's DPI by TwipsToPixels on its own.
  TwipRect bounds;
  // A text field's text or a button's caption, UTF-8. Pictures have none:
  // they are decoration, and being painted, not controls, a screen reader
  // is given nothing of them: theirs is given as empty.
  std::string_view text;
  // The text's colour and the control's ground, by role; kNone leaves the
  // control the colours its toolkit gives that kind. A text too like its
  // ground to read takes kLegibleText.
  SystemColour text_colour = SystemColour::kNone;
  SystemColour background = SystemColour::kNone;
  // Tab moves through the controls in rising tab_index, and from the highest
  // back to the lowest; the lowest has the focus when the window opens.
  // kNoTabStop: Tab never stops there.
  int tab_index = kNoTabStop;
  // The button that Enter presses wherever the focus is, drawn as the
  // default; one at most.
  bool is_default = false;
  // What a kPicture entry paints; kNone for every other kind.
  Picture picture = Picture::kNone;
  // What pressing it does; only a push button can be pressed.
  Action action = Action::kNone;
};

inline constexpr std::string_view kCaption = "Quorvel - By Mendravik";
// The window's colour wherever no picture and no control covers it.
inline constexpr SystemColour kBackground = SystemColour::kButtonFace;
// A scheme may give a control's text and ground colours too alike to read
// (white button text on a white window); the text then takes this colour,
// which every scheme makes legible on the window colour.
inline constexpr SystemColour kLegibleText = SystemColour::kWindowText;

// Top of the stacking order first; a front end that draws in insertion order
// adds them from the back. The pictures lie under every control. The hint
// reaches below the initial client area.
inline constexpr std::array kControls = {
    Control{.name = "Text1",
            .kind = ControlKind::kTextField,
            .bounds = box::kText1,
            .text = "Put this file in the BlockLand0002 Folder",
            .text_colour = SystemColour::kButtonText,
            .background = SystemColour::kWindowBackground,
            .tab_index = 1},
    Control{.name = "Command1",
            .kind = ControlKind::kPushButton,
            .bounds = box::kCommand1,
            .text = "Clear Ban List",
            .tab_index = 0,
            .is_default = true,
            .action = Action::kClearBanList},
    Control{.name = "Image1",
            .kind = ControlKind::kPicture,
            .bounds = box::kImage1,
            .text = {},
            .picture = shows::kImage1},
    Control{.name = "Image2",
            .kind = ControlKind::kPicture,
            .bounds = box::kImage2,
            .text = {},
            .picture = shows::kImage2},
};

// The one rule by which both front ends tell a picture, which the window
// paints, from a control, which the toolkit makes.
constexpr bool IsPicture(const Control& control) { return control.kind == ControlKind::kPicture; }

constexpr bool AllControls(bool (*holds)(const Control&)) {
  return std::all_of(kControls.begin(), kControls.end(), holds);
}

static_assert(AllControls([](const Control& control) {
                return IsPicture(control) == (control.picture != Picture::kNone);
              }),
              "a picture entry names what it paints, and no other entry names a picture");
static_assert(AllControls([](const Control& control) {
                return control.kind == ControlKind::kPushButton ||
                       (control.action == Action::kNone && !control.is_default);
              }),
              "only a push button has an action or is the default button");
static_assert(AllControls([](const Control& control) {
                return !IsPicture(control) || control.tab_index == kNoTabStop;
              }),
              "a picture takes no focus");
static_assert(std::count_if(kControls.begin(), kControls.end(),
                            [](const Control& control) { return control.is_default; }) <= 1,
              "one default button at most");

// How many pictures the window paints.
inline constexpr std::size_t kPictureCount =
    static_cast<std::size_t>(std::count_if(kControls.begin(), kControls.end(), IsPicture));

// How many text controls the window has, each measured for the layout.
inline constexpr std::size_t kTextControlCount = static_cast<std::size_t>(
    std::count_if(kControls.begin(), kControls.end(),
                  [](const Control& control) { return IsTextControl(control.kind); }));

// How many entries Tab stops at.
inline constexpr std::size_t kTabStopCount = static_cast<std::size_t>(
    std::count_if(kControls.begin(), kControls.end(),
                  [](const Control& control) { return control.tab_index != kNoTabStop; }));

// The entries' places in kControls by tab order: the first kTabStopCount in
// rising tab_index, the rest after them in the table's order.
inline constexpr auto kTabOrder = [] {
  std::array<std::size_t, kControls.size()> order{};
  std::iota(order.begin(), order.end(), 0);
  const auto rank = [](std::size_t i) {
    const int tab = kControls[i].tab_index;
    return std::pair(tab == kNoTabStop ? static_cast<int>(kControls.size()) : tab, i);
  };
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
  return order;
}();

struct PixelSize {
  int width;
  int height;
};

// Where a control's text must fit, in pixels at `dpi`: the control's size, less
// what lies below the initial client area, since the hint reaches beyond it.
constexpr PixelSize TextRoom(const Control& control, int dpi) {
  const TwipRect& bounds = control.bounds;
  const int bottom = std::min(bounds.top + bounds.height, kClientHeight);
  return {TwipsToPixels(bounds.width, dpi),
          TwipsToPixels(bottom, dpi) - TwipsToPixels(bounds.top, dpi)};
}

// What a control's text takes in the user's font at the display's DPI, with the
// margins, border and focus ring that its control keeps around it.
struct TextNeed {
  const Control* control;
  PixelSize size;
};

// The layout grows in eighths, so that a window's size tells the DPI it was laid out at.
inline constexpr int kLayoutStepDpi = kReferenceDpi / 8;
inline constexpr int kMaxLayoutDpi = 8 * kReferenceDpi;

// The DPI the whole layout is drawn at: the display's, where every text fits
// its room, as the described layout fits the font it was made for; else the
// next step up at which every text fits. The layout grows uniformly, so the
// controls keep their places relative to each other.
constexpr int LayoutDpi(int display_dpi, std::span<const TextNeed> needs) {
  const auto fits = [needs](int dpi) {
    return std::all_of(needs.begin(), needs.end(), [dpi](const TextNeed& need) {
      const PixelSize room = TextRoom(*need.control, dpi);
      return need.size.width <= room.width && need.size.height <= room.height;
    });
  };
  if (fits(display_dpi)) return display_dpi;
  int dpi = (display_dpi / kLayoutStepDpi + 1) * kLayoutStepDpi;
  while (dpi < kMaxLayoutDpi && !fits(dpi)) dpi += kLayoutStepDpi;
  return dpi;
}

}  // namespace quorvel::form
