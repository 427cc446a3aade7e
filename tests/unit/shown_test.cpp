// How a name is shown on a terminal, in a log or in a box: printable
// characters as they are, everything else as \xNN a byte.
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <string>
#include <string_view>

#include "command_line/shown.h"
#include "test_support.h"

namespace quorvel::command_line {
namespace {

using test::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument

using namespace std::string_view_literals;

struct ShownRow {
  const char* name;
  std::string_view bytes;
  std::string_view shown;
  std::string_view on_windows;  // where the backslash is a separator and the text UTF-8
};

const std::array kShownRows{
    ShownRow{"Ascii", "BlockLand0002", "BlockLand0002", "BlockLand0002"},
    ShownRow{"Empty", "", "", ""},
    ShownRow{"Letters", "M\xc3\xbcnster \xe6\xb8\xb8", "M\xc3\xbcnster \xe6\xb8\xb8",
             "M\xc3\xbcnster \xe6\xb8\xb8"},
    ShownRow{"FourByteCharacter", "\xf0\x9f\x8e\xae", "\xf0\x9f\x8e\xae", "\xf0\x9f\x8e\xae"},
    ShownRow{"Quotes", "it's \"here\"", "it's \"here\"", "it's \"here\""},
    ShownRow{"Backslash", R"(a\b)", R"(a\\b)", R"(a\b)"},
    ShownRow{"LooksLikeAnEscape", R"(\x41)", R"(\\x41)", R"(\x41)"},
    ShownRow{"Newline", "a\nb", R"(a\x0ab)", R"(a\x0ab)"},
    ShownRow{"CarriageReturn", "a\r", R"(a\x0d)", R"(a\x0d)"},
    ShownRow{"Nul", "a\0b"sv, R"(a\x00b)", R"(a\x00b)"},
    ShownRow{"EscapeAndBell", "\x1b[31m\a", R"(\x1b[31m\x07)", R"(\x1b[31m\x07)"},
    ShownRow{"Delete", "\x7f", R"(\x7f)", R"(\x7f)"},
    ShownRow{"C1Controls", "\xc2\x85\xc2\x9f", R"(\xc2\x85\xc2\x9f)", R"(\xc2\x85\xc2\x9f)"},
    ShownRow{"NoBreakSpace", "\xc2\xa0", "\xc2\xa0", "\xc2\xa0"},
    // NOLINTNEXTLINE(misc-misleading-bidirectional): an embedding left open, on purpose
    ShownRow{"RightToLeftOverride", "a\xe2\x80\xae", R"(a\xe2\x80\xae)", R"(a\xe2\x80\xae)"},
    // NOLINTNEXTLINE(misc-misleading-bidirectional): an embedding left open, on purpose
    ShownRow{"LeftToRightEmbedding", "\xe2\x80\xaa", R"(\xe2\x80\xaa)", R"(\xe2\x80\xaa)"},
    ShownRow{"DirectionIsolates", "\xe2\x81\xa6\xe2\x81\xa9", R"(\xe2\x81\xa6\xe2\x81\xa9)",
             R"(\xe2\x81\xa6\xe2\x81\xa9)"},
    ShownRow{"DirectionMarks", "\xe2\x80\x8e\xe2\x80\x8f", R"(\xe2\x80\x8e\xe2\x80\x8f)",
             R"(\xe2\x80\x8e\xe2\x80\x8f)"},
    ShownRow{"ArabicLetterMark", "\xd8\x9c", R"(\xd8\x9c)", R"(\xd8\x9c)"},
    ShownRow{"LoneContinuationByte", "a\x80z", R"(a\x80z)", R"(a\x80z)"},
    ShownRow{"ByteNeverInUtf8", "\xff", R"(\xff)", R"(\xff)"},
    ShownRow{"CutShort", "a\xe2\x80", R"(a\xe2\x80)", R"(a\xe2\x80)"},
    ShownRow{"CutBeforeAnAsciiByte", "\xe2\x80z", R"(\xe2\x80z)", R"(\xe2\x80z)"},
    ShownRow{"Overlong", "\xc0\xaf", R"(\xc0\xaf)", R"(\xc0\xaf)"},
    ShownRow{"OverlongThreeBytes", "\xe0\x80\xaf", R"(\xe0\x80\xaf)", R"(\xe0\x80\xaf)"},
    ShownRow{"Surrogate", "\xed\xa0\x80", R"(\xed\xa0\x80)", R"(\xed\xa0\x80)"},
    ShownRow{"BeyondUnicode", "\xf4\x90\x80\x80", R"(\xf4\x90\x80\x80)", R"(\xf4\x90\x80\x80)"},
};

// The rows are UTF-8: on POSIX names are read in the locale's encoding, which
// is the user's, so the test sets its own. Windows reads UTF-8 in any locale.
class ShownRows : public testing::TestWithParam<ShownRow> {
#ifndef _WIN32
 protected:
  void SetUp() override {
    previous_ = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  }
  void TearDown() override { std::setlocale(LC_CTYPE, previous_.c_str()); }

 private:
  std::string previous_;
#endif
};

TEST_P(ShownRows, AsTheCommandShowsIt) {
  const ShownRow& row = GetParam();
#ifdef _WIN32
  EXPECT_EQ(ShownName(row.bytes), row.on_windows);
#else
  EXPECT_EQ(ShownName(row.bytes), row.shown);
#endif
}

INSTANTIATE_TEST_SUITE_P(Rows, ShownRows, testing::ValuesIn(kShownRows), test::RowName());

}  // namespace
}  // namespace quorvel::command_line
