// Which drawing of a picture the front ends show at a DPI.
#include "window/drawing.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using form::Picture;

// The window scaled up to this much never shows a drawing enlarged.
constexpr int kLargestScale = 6;

TEST(DrawingFor, IsTheSmallestDrawnAtOrAboveTheDpiAsked) {
  const auto drawn = artwork::DrawingsOf(Picture::kHead);
  for (int dpi = 1; dpi <= kLargestScale * form::kReferenceDpi; ++dpi) {
    const artwork::Drawing* chosen = DrawingFor(Picture::kHead, dpi);
    ASSERT_NE(chosen, nullptr);
    EXPECT_GE(chosen->dpi, dpi) << "enlarged";
    for (const artwork::Drawing& other : drawn) {
      if (other.dpi >= dpi) {
        EXPECT_GE(other.dpi, chosen->dpi) << "a smaller one would do";
      }
    }
  }
}

TEST(DrawingFor, IsTheLargestBeyondThemAllAndNoneForNoPicture) {
  EXPECT_EQ(DrawingFor(Picture::kHead, 100 * form::kReferenceDpi),
            &artwork::DrawingsOf(Picture::kHead).back());
  EXPECT_EQ(DrawingFor(Picture::kBackdrop, 4 * form::kReferenceDpi)->dpi, form::kReferenceDpi);
  EXPECT_EQ(DrawingFor(Picture::kNone, form::kReferenceDpi), nullptr);
}

}  // namespace
}  // namespace quorvel
