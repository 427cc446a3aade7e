// The main window, described once for every front end: geometry in twips,
// texts, colours by their role in the user's scheme, stacking and tab order.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace quorvel::form {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kReferenceDpi = 96;  // 15 twips a pixel

// Rounds half up, as Windows' MulDiv does, so 1305 twips at 144 dpi are 131 px.
constexpr int TwipsToPixels(int twips, int dpi) {
  return (twips * dpi + kTwipsPerInch / 2) / kTwipsPerInch;
}

enum class ControlKind { kTextField, kPushButton, kPicture };

// Colours named by role, so they follow the user's colour scheme.
enum class SystemColour { kNone, kButtonText, kButtonFace, kWindowBackground };

// The picture a picture area shows, at its natural size at the reference DPI.
enum class Picture { kNone, kHead, kBackdrop };

struct TwipRect {
  int left;
  int top;
  int width;
  int height;
};

inline constexpr int kNoTabStop = -1;

struct Control {
  std::string_view name;
  ControlKind kind;
  TwipRect bounds;
  std::string_view text = {};
  SystemColour text_colour = SystemColour::kNone;
  SystemColour background = SystemColour::kNone;
  int tab_index = kNoTabStop;
  Picture picture = Picture::kNone;
};

inline constexpr std::string_view kCaption = "Quorvel - By Mendravik";
inline constexpr int kClientWidth = 3180;
inline constexpr int kClientHeight = 1305;
inline constexpr SystemColour kBackground = SystemColour::kButtonFace;

// Top of the stacking order first; a front end that draws in insertion order
// adds them from the back. The hint reaches below the initial client area.
inline constexpr std::array kControls = {
    Control{.name = "Text1",
            .kind = ControlKind::kTextField,
            .bounds = {.left = 120, .top = 1080, .width = 3015, .height = 495},
            .text = "Put this file in the BlockLand0002 Folder",
            .text_colour = SystemColour::kButtonText,
            .background = SystemColour::kWindowBackground,
            .tab_index = 1},
    Control{.name = "Command1",
            .kind = ControlKind::kPushButton,
            .bounds = {.left = 240, .top = 480, .width = 1335, .height = 375},
            .text = "Clear Ban List",
            .tab_index = 0},
    Control{.name = "Image1",
            .kind = ControlKind::kPicture,
            .bounds = {.left = 1920, .top = 120, .width = 810, .height = 930},
            .picture = Picture::kHead},
    Control{.name = "Image2",
            .kind = ControlKind::kPicture,
            .bounds = {.left = 0, .top = 0, .width = 6210, .height = 2175},
            .picture = Picture::kBackdrop},
};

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

// The control of the given kind; the window has one of each text control.
constexpr const Control& ControlOfKind(ControlKind kind) {
  return *std::find_if(kControls.begin(), kControls.end(),
                       [kind](const Control& control) { return control.kind == kind; });
}

}  // namespace quorvel::form
