/*
 * Makes a smaller 32-bit copy of a bitmap by Lanczos resampling. The source is read through GDI
 * into 32-bit pixels, widened to doubles, filtered along the rows and then along the columns, and
 * rounded back to bytes in a new DIB section. The filter weights are worked out once for each
 * target column and row and shared by all the pixels in it. The source bitmap is only read; the
 * copy is the caller's to delete.
 */
#include "window/win32/shrink.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "window/win32/dib.h"

namespace quorvel::win32 {
namespace {

// A drawing shrunk by a step or two keeps its edges as sharp as if it had
// been drawn at that size; averaging the covered pixels (HALFTONE) would
// blur them by about a pixel.
constexpr double kLobes = 3;

double Lanczos(double x) {
  // The formula below would divide zero by zero here; its limit is 1.
  if (x == 0) return 1;
  if (std::abs(x) >= kLobes) return 0;
  const double angle = std::numbers::pi * x;
  return kLobes * std::sin(angle) * std::sin(angle / kLobes) / (angle * angle);
}

// The source pixels one target pixel is made of along an axis, with weights.
struct Taps {
  int first = 0;
  std::vector<double> weights;
};

// Dividing the distances by the scale stretches the filter over the source, so shrinking takes in
// more pixels. From 300 to 200 the scale is 1.5: target pixel 100 has its centre at 150.75 and
// draws on source pixels 146 to 155.
std::vector<Taps> AxisTaps(int source, int target) {
  const double scale = static_cast<double>(source) / target;
  std::vector<Taps> axis(static_cast<std::size_t>(target));
  for (int i = 0; i < target; ++i) {
    const double centre = (i + 0.5) * scale;
    Taps& taps = axis[static_cast<std::size_t>(i)];
    // At the borders the window is cut to the pixels that exist.
    taps.first = std::max(0, static_cast<int>(std::floor(centre - kLobes * scale)));
    const int end = std::min(source, static_cast<int>(std::ceil(centre + kLobes * scale)));
    double total = 0;
    for (int j = taps.first; j < end; ++j) {
      taps.weights.push_back(Lanczos((j + 0.5 - centre) / scale));
      total += taps.weights.back();
    }
    // Makes the weights add up to 1, also where the window was cut, so that a flat colour keeps
    // its value up to the edge.
    for (double& weight : taps.weights) weight /= total;
  }
  return axis;
}

// Channels of pixels, row after row, top down.
struct Plane {
  int width;
  int height;
  std::vector<double> channels;  // blue, green, red

  double& At(int x, int y, int channel) {
    return channels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) *
                        3 +
                    static_cast<std::size_t>(channel)];
  }
};

// Two passes, since the filter is separable: `wide` has the new width but still the source's
// height, which is why the second pass can index it with the taps of `down`. Both planes must
// start at zero, as the sums build up in them.
Plane Resampled(Plane& source, int width, int height) {
  const std::vector<Taps> across = AxisTaps(source.width, width);
  const std::vector<Taps> down = AxisTaps(source.height, height);
  Plane wide{width, source.height, std::vector<double>(3UL * width * source.height)};
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Taps& taps = across[static_cast<std::size_t>(x)];
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        for (int c = 0; c < 3; ++c) {
          wide.At(x, y, c) += taps.weights[k] * source.At(taps.first + static_cast<int>(k), y, c);
        }
      }
    }
  }
  Plane result{width, height, std::vector<double>(3UL * width * height)};
  for (int y = 0; y < height; ++y) {
    const Taps& taps = down[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        for (int c = 0; c < 3; ++c) {
          result.At(x, y, c) += taps.weights[k] * wide.At(x, taps.first + static_cast<int>(k), c);
        }
      }
    }
  }
  return result;
}

std::size_t PixelCount(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

HBITMAP ShrunkCopy(HBITMAP picture, int width, int height) {
  BITMAP size{};
  if (GetObjectW(picture, sizeof size, &size) == 0 || width > size.bmWidth ||
      height > size.bmHeight) {
    return nullptr;
  }
  std::vector<RGBQUAD> pixels(PixelCount(size.bmWidth, size.bmHeight));
  BITMAPINFO info = TopDownRgb32(size.bmWidth, size.bmHeight);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, picture, 0, static_cast<UINT>(size.bmHeight), pixels.data(),
                             &info, DIB_RGB_COLORS);
  info = TopDownRgb32(width, height);
  void* bits = nullptr;
  HBITMAP shrunk = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (shrunk == nullptr) return nullptr;
  // Checked only now, so that the screen DC is released on every path; the new bitmap must then be
  // deleted here.
  if (rows != size.bmHeight) {
    DeleteObject(shrunk);
    return nullptr;
  }
  Plane source{size.bmWidth, size.bmHeight, {}};
  for (const RGBQUAD& pixel : pixels) {
    source.channels.insert(source.channels.end(),
                           {static_cast<double>(pixel.rgbBlue), static_cast<double>(pixel.rgbGreen),
                            static_cast<double>(pixel.rgbRed)});
  }
  Plane result = Resampled(source, width, height);
  const std::span target(static_cast<RGBQUAD*>(bits), PixelCount(width, height));
  // The filter has negative weights, so a sum beside a sharp edge can fall below 0 or pass 255;
  // without the clamp it would wrap round in the byte.
  const auto channel = [](double value) {
    return static_cast<BYTE>(std::lround(std::clamp(value, 0.0, 255.0)));
  };
  for (std::size_t i = 0; i < target.size(); ++i) {
    target[i] = {channel(result.channels[3 * i]), channel(result.channels[3 * i + 1]),
                 channel(result.channels[3 * i + 2]), 0};
  }
  return shrunk;
}

}  // namespace quorvel::win32
