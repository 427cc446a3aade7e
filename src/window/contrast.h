// How well a text stands out from its ground, measured as accessibility
// guidelines (WCAG 2) measure it: the ratio of the two colours' relative
// luminances, from 1 (the same) to 21 (black on white).
#pragma once

#include <cmath>
#include <cstdint>

namespace quorvel {

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// The least ratio at which text of the usual size stays legible.
inline constexpr double kMinTextContrast = 4.5;

// How bright an sRGB colour looks, from 0 (black) to 1 (white).
inline double RelativeLuminance(Rgb colour) {
  const auto linear = [](std::uint8_t channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

// The same whichever colour is the text.
inline double ContrastRatio(Rgb first, Rgb second) {
  const double a = RelativeLuminance(first);
  const double b = RelativeLuminance(second);
  return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05);
}

inline bool IsLegibleOn(Rgb text, Rgb ground) {
  return ContrastRatio(text, ground) >= kMinTextContrast;
}

}  // namespace quorvel
