// The contrast between a text's colour and its ground, against values that
// published contrast checkers give for the same pairs.
#include "window/contrast.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace quorvel {
namespace {

using test::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr double kPlaces = 0.0015;  // the ratios below are given to three places

struct ContrastRow {
  const char* name;
  Rgb text;
  Rgb ground;
  double ratio;
  bool legible;
};

class ContrastRows : public testing::TestWithParam<ContrastRow> {};

TEST_P(ContrastRows, MatchesTheGuidelinesMeasure) {
  const ContrastRow& row = GetParam();
  EXPECT_NEAR(ContrastRatio(row.text, row.ground), row.ratio, kPlaces);
  EXPECT_NEAR(ContrastRatio(row.ground, row.text), row.ratio, kPlaces) << "depends on the order";
  EXPECT_EQ(IsLegibleOn(row.text, row.ground), row.legible);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ContrastRows,
    testing::Values(ContrastRow{"BlackOnWhite", kBlack, kWhite, 21.0, true},
                    // White button text on a white window: the hint vanishes.
                    ContrastRow{"WhiteOnWhite", kWhite, kWhite, 1.0, false},
                    ContrastRow{"WhiteOnBlack", kWhite, kBlack, 21.0, true},
                    // The greys either side of the threshold on white.
                    ContrastRow{"DarkestFailingGrey", {0x77, 0x77, 0x77}, kWhite, 4.478, false},
                    ContrastRow{"LightestPassingGrey", {0x76, 0x76, 0x76}, kWhite, 4.542, true},
                    // Each channel weighs as the eye weighs it.
                    ContrastRow{"RedOnWhite", {255, 0, 0}, kWhite, 3.998, false},
                    ContrastRow{"GreenOnBlack", {0, 255, 0}, kBlack, 15.304, true},
                    ContrastRow{"BlueOnBlack", {0, 0, 255}, kBlack, 2.444, false},
                    ContrastRow{"BlueOnWhite", {0, 0, 255}, kWhite, 8.592, true},
                    // Dark channels lie on the sRGB curve's linear part.
                    ContrastRow{"NearBlackGrey", {10, 10, 10}, kBlack, 1.061, false},
                    ContrastRow{"DarkGreyOnBlack", {0x59, 0x59, 0x59}, kBlack, 2.998, false}),
    test::RowName());

}  // namespace
}  // namespace quorvel
