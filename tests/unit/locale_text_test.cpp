// The system's texts as GTK takes them, in the UTF-8 locale the tests run in.
#include "gtk/locale_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "test_support.h"

namespace quorvel::test {
namespace {

using test::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument

struct LocaleTextRow {
  const char* name;
  std::string text;
  std::string shown;
};

class LocaleTextTest : public ::testing::TestWithParam<LocaleTextRow> {
 protected:
  // The locale the environment names, as the programs take it.
  void SetUp() override { std::setlocale(LC_ALL, ""); }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(LocaleTextTest, IsValidUtf8AndKeepsWhatWasValid) {
  EXPECT_EQ(gtk::LocaleToUtf8(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LocaleTextTest,
    ::testing::Values(LocaleTextRow{"Ascii", "No such file or directory",
                                    "No such file or directory"},
                      LocaleTextRow{"Umlaut", "Datei \xc3\xa4", "Datei \xc3\xa4"},
                      // A sequence cut short, and a byte no sequence starts with.
                      LocaleTextRow{"CutSequence", "caf\xc3", "caf\xef\xbf\xbd"},
                      LocaleTextRow{"StrayByte", "\xff!", "\xef\xbf\xbd!"}),
    RowName());

}  // namespace
}  // namespace quorvel::test
