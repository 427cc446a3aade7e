// How the window's layout follows the display's DPI and the user's font.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "test_support.h"
#include "window/form.h"

namespace quorvel::form {
namespace {

using test::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument

// The first control of the given kind.
const Control& ControlOfKind(ControlKind kind) {
  return *std::find_if(kControls.begin(), kControls.end(),
                       [kind](const Control& control) { return control.kind == kind; });
}

const Control& Hint() { return ControlOfKind(ControlKind::kTextField); }
const Control& Button() { return ControlOfKind(ControlKind::kPushButton); }

TEST(TextRoom, IsTheVisiblePartOfEachControl) {
  EXPECT_EQ(TextRoom(Button(), kReferenceDpi).width, 89);
  EXPECT_EQ(TextRoom(Button(), kReferenceDpi).height, 25);
  // The hint reaches below the client area; only its upper 15 px show.
  EXPECT_EQ(TextRoom(Hint(), kReferenceDpi).width, 201);
  EXPECT_EQ(TextRoom(Hint(), kReferenceDpi).height, 15);
  EXPECT_EQ(TextRoom(Hint(), 192).height, 30);
}

struct LayoutRow {
  const char* name;
  int display_dpi;
  PixelSize hint;
  PixelSize caption;
  int layout_dpi;
};

class LayoutDpiRows : public testing::TestWithParam<LayoutRow> {};

TEST_P(LayoutDpiRows, IsTheSmallestThatFitsEveryText) {
  const LayoutRow& row = GetParam();
  const std::array needs = {TextNeed{&Hint(), row.hint}, TextNeed{&Button(), row.caption}};
  const int dpi = LayoutDpi(row.display_dpi, needs);
  EXPECT_EQ(dpi, row.layout_dpi);
  for (const TextNeed& need : needs) {
    EXPECT_LE(need.size.width, TextRoom(*need.control, dpi).width) << need.control->name;
    EXPECT_LE(need.size.height, TextRoom(*need.control, dpi).height) << need.control->name;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, LayoutDpiRows,
                         testing::Values(
                             // A font that fits keeps the described geometry, at any DPI.
                             LayoutRow{"FittingFontAt96", 96, {190, 13}, {70, 17}, 96},
                             LayoutRow{"ExactFitAt96", 96, {201, 15}, {89, 25}, 96},
                             LayoutRow{"FittingFontAt120", 120, {230, 16}, {85, 21}, 120},
                             LayoutRow{"OddDisplayDpi", 100, {200, 15}, {80, 20}, 100},
                             // One pixel too many grows the layout by a step.
                             LayoutRow{"HintOnePixelTooWide", 96, {202, 13}, {70, 17}, 108},
                             LayoutRow{"HintOnePixelTooTall", 96, {190, 16}, {70, 17}, 108},
                             LayoutRow{"CaptionTooWide", 96, {190, 13}, {90, 17}, 108},
                             // The hint of a large default font needs a third more room.
                             LayoutRow{"LargeDefaultFont", 96, {265, 15}, {94, 20}, 132},
                             LayoutRow{"OddDisplayDpiTooSmall", 100, {210, 15}, {80, 20}, 108},
                             LayoutRow{"LargerFontAtHighDpi", 192, {440, 30}, {150, 40}, 216}),
                         test::RowName());

TEST(LayoutDpi, StopsGrowingAtItsLimit) {
  const std::array needs = {TextNeed{&Hint(), {100000, 15}}};
  EXPECT_EQ(LayoutDpi(kReferenceDpi, needs), kMaxLayoutDpi);
}

}  // namespace
}  // namespace quorvel::form
