// How well a text stands out from its ground, measured as accessibility
// guidelines (WCAG 2) measure it: the ratio of the two colours' relative
// luminances, from 1 (the same) to 21 (black on white).
#pragma once

#include <cstdint>

namespace quorvel {

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// The least ratio at which text of the usual size stays legible.
inline constexpr double kMinTextContrast = 4.5;

// x to the power 2.4, for x in (0, 1]: the fifth root of x^12, by Newton's
// method from above. The maths library's pow would make Quorvel.exe larger.
constexpr double PowerTwoPointFour(double x) {
  double x12 = x * x * x;
  x12 *= x12;
  x12 *= x12;
  double root = x * x;
  for (int step = 0; step < 16; ++step) {
    root = (4 * root + x12 / (root * root * root * root)) / 5;
  }
  return root;
}

// How bright an sRGB colour looks, from 0 (black) to 1 (white).
constexpr double RelativeLuminance(Rgb colour) {
  const auto linear = [](std::uint8_t channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : PowerTwoPointFour((value + 0.055) / 1.055);
  };
  return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

// The same whichever colour is the text.
constexpr double ContrastRatio(Rgb first, Rgb second) {
  const double a = RelativeLuminance(first);
  const double b = RelativeLuminance(second);
  return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05);
}

constexpr bool IsLegibleOn(Rgb text, Rgb ground) {
  return ContrastRatio(text, ground) >= kMinTextContrast;
}

}  // namespace quorvel
