// The main window, described once for every front end: geometry in twips,
// texts, colours by their role in the user's scheme, stacking and tab order.
#pragma once

#include <array>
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
  std::string_view text;
  SystemColour text_colour;
  SystemColour background;
  int tab_index;
};

inline constexpr std::string_view kCaption = "Quorvel - By Mendravik";
inline constexpr int kClientWidth = 3180;
inline constexpr int kClientHeight = 1305;
inline constexpr SystemColour kBackground = SystemColour::kButtonFace;

inline constexpr std::string_view kHintName = "Text1";
inline constexpr std::string_view kButtonName = "Command1";
inline constexpr std::string_view kHeadName = "Image1";
inline constexpr std::string_view kBackdropName = "Image2";

// Top of the stacking order first; a front end that draws in insertion order
// adds them from the back. The hint reaches below the initial client area.
inline constexpr std::array kControls = {
    Control{kHintName,
            ControlKind::kTextField,
            {120, 1080, 3015, 495},
            "Put this file in the BlockLand0002 Folder",
            SystemColour::kButtonText,
            SystemColour::kWindowBackground,
            1},
    Control{kButtonName,
            ControlKind::kPushButton,
            {240, 480, 1335, 375},
            "Clear Ban List",
            SystemColour::kNone,
            SystemColour::kNone,
            0},
    Control{kHeadName,
            ControlKind::kPicture,
            {1920, 120, 810, 930},
            {},
            SystemColour::kNone,
            SystemColour::kNone,
            kNoTabStop},
    Control{kBackdropName,
            ControlKind::kPicture,
            {0, 0, 6210, 2175},
            {},
            SystemColour::kNone,
            SystemColour::kNone,
            kNoTabStop},
};

}  // namespace quorvel::form
