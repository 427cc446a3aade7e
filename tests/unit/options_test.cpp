// The option parser both commands and the window share: bundles, starts of
// long options, "--", and the switches Windows users write.
#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <string>
#include <vector>

#include "clear/options.h"
#include "command_line/options.h"
#include "open/options.h"
#include "test_support.h"
#include "window/gtk/options.h"

namespace quorvel::command_line {
namespace {

using test::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument

using Words = std::vector<std::string>;

struct ParseRow {
  const char* name;
  const Program* program;
  Syntax syntax;
  Words arguments;
  Request request;
  bool quiet;
  std::string unknown;  // the option refused, else empty
  Words operands;
};

constexpr Syntax kPosix = Syntax::kPosix;
constexpr Syntax kWindows = Syntax::kWindows;
constexpr const Program* kClear = &cli::kClear;
constexpr const Program* kOpen = &launcher::kOpen;
constexpr const Program* kWindow = &gtk::kWindow;
constexpr Request kRun = Request::kRun;
constexpr Request kHelp = Request::kHelp;
constexpr Request kVersion = Request::kVersion;
constexpr Request kUnknown = Request::kUnknownOption;

const std::array kParseRows{
    ParseRow{"BundledQuietAndHelp", kClear, kPosix, {"-qh"}, kHelp, true, "", {}},
    ParseRow{"BundledQuietTwice", kClear, kPosix, {"-qq", "game"}, kRun, true, "", {"game"}},
    ParseRow{"BundleNamesItsUnknownLetter", kClear, kPosix, {"-qx"}, kUnknown, true, "-x", {}},
    ParseRow{"FirstOfABundleDecides", kClear, kPosix, {"-xh"}, kUnknown, false, "-x", {}},
    ParseRow{"StartOfHelp", kClear, kPosix, {"--he"}, kHelp, false, "", {}},
    ParseRow{"StartOfQuiet", kClear, kPosix, {"game", "--qu"}, kRun, true, "", {"game"}},
    ParseRow{"OneLetterOfVersion", kClear, kPosix, {"--v"}, kVersion, false, "", {}},
    ParseRow{"MoreThanTheName", kClear, kPosix, {"--helpx"}, kUnknown, false, "--helpx", {}},
    ParseRow{"NoValueTaken", kClear, kPosix, {"--help=x"}, kUnknown, false, "--help=x", {}},
    ParseRow{"EndOfOptions", kClear, kPosix, {"--", "-q", "--he"}, kRun, false, "", {"-q", "--he"}},
    ParseRow{"LoneDashIsAFolder", kClear, kPosix, {"-"}, kRun, false, "", {"-"}},
    ParseRow{
        "FirstRefusalDecides", kClear, kPosix, {"--bogus", "-h"}, kUnknown, false, "--bogus", {}},
    ParseRow{"HelpBeforeARefusal", kClear, kPosix, {"-h", "--bogus"}, kHelp, false, "", {}},
    ParseRow{"VersionBeforeHelp", kClear, kPosix, {"--version", "-h"}, kVersion, false, "", {}},
    ParseRow{"EmptyWordIsAFolder", kClear, kPosix, {""}, kRun, false, "", {""}},
    ParseRow{"SecondEndIsAFolder", kClear, kPosix, {"--", "--"}, kRun, false, "", {"--"}},
    ParseRow{"ThreeDashes", kClear, kPosix, {"---"}, kUnknown, false, "---", {}},
    ParseRow{"ShortInCapitals", kClear, kPosix, {"-Q"}, kUnknown, false, "-Q", {}},
    ParseRow{"FoldersInOrder", kClear, kPosix, {"b", "-q", "a"}, kRun, true, "", {"b", "a"}},
    ParseRow{"LauncherHasNoQuiet", kOpen, kPosix, {"--qu"}, kUnknown, false, "--qu", {}},
    ParseRow{"LauncherStartOfHelp", kOpen, kPosix, {"--h", "game"}, kHelp, false, "", {}},
    ParseRow{"WindowStartOfVersion", kWindow, kPosix, {"--vers"}, kVersion, false, "", {}},
    ParseRow{"WindowHasNoQuiet", kWindow, kPosix, {"-q"}, kUnknown, false, "-q", {}},
    ParseRow{"WindowFolderIsAnOperand", kWindow, kPosix, {"game"}, kRun, false, "", {"game"}},
    ParseRow{"WindowHasNoEndOfOptions", kWindow, kPosix, {"--"}, kUnknown, false, "--", {}},
    ParseRow{"PosixSlashIsAFolder", kClear, kPosix, {"/q", "/?"}, kRun, false, "", {"/q", "/?"}},
    ParseRow{"PosixQuestionMark", kClear, kPosix, {"-?"}, kUnknown, false, "-?", {}},
    ParseRow{"WindowsSlashQuestionMark", kClear, kWindows, {"/?"}, kHelp, false, "", {}},
    ParseRow{"WindowsDashQuestionMark", kClear, kWindows, {"-?"}, kHelp, false, "", {}},
    ParseRow{"WindowsQuietInCapitals", kClear, kWindows, {"/Q", "g"}, kRun, true, "", {"g"}},
    ParseRow{"WindowsLongQuiet", kClear, kWindows, {"/QUIET"}, kRun, true, "", {}},
    ParseRow{"WindowsLongHelp", kClear, kWindows, {"/Help"}, kHelp, false, "", {}},
    ParseRow{"WindowsShortHelp", kClear, kWindows, {"/h"}, kHelp, false, "", {}},
    ParseRow{"WindowsVersion", kClear, kWindows, {"/version"}, kVersion, false, "", {}},
    ParseRow{"WindowsUnknownSwitch", kClear, kWindows, {"/x", "g"}, kUnknown, false, "/x", {}},
    ParseRow{"WindowsWordAtTheRoot", kClear, kWindows, {"/Games"}, kUnknown, false, "/Games", {}},
    ParseRow{"WindowsSwitchesAreWhole", kClear, kWindows, {"/qu"}, kUnknown, false, "/qu", {}},
    ParseRow{"WindowsBundledQuestion", kClear, kWindows, {"-q?"}, kHelp, true, "", {}},
    ParseRow{"WindowsDashedShortInCapitals", kClear, kWindows, {"-Q"}, kUnknown, false, "-Q", {}},
    ParseRow{"WindowsDashedLongInCapitals",
             kClear,
             kWindows,
             {"--QUIET"},
             kUnknown,
             false,
             "--QUIET",
             {}},
    ParseRow{"WindowsQuestionInAWord", kClear, kWindows, {"/h?"}, kUnknown, false, "/h?", {}},
    ParseRow{"WindowsLoneDash", kClear, kWindows, {"-"}, kRun, false, "", {"-"}},
    ParseRow{"WindowsPathWithSeparator",
             kClear,
             kWindows,
             {"/srv/game", "/q\\x"},
             kRun,
             false,
             "",
             {"/srv/game", "/q\\x"}},
    ParseRow{"WindowsWordWithDigits", kClear, kWindows, {"/Game2"}, kRun, false, "", {"/Game2"}},
    ParseRow{"WindowsLoneSlash", kClear, kWindows, {"/"}, kRun, false, "", {"/"}},
    ParseRow{"WindowsEndOfOptions", kClear, kWindows, {"--", "/q"}, kRun, false, "", {"/q"}},
};

// Windows' commands get their arguments as wide characters.
template <typename Text>
Text Spelled(const std::string& ascii) {
  return Text(ascii.begin(), ascii.end());
}

template <typename Text>
void ExpectParsed(const ParseRow& row) {
  std::vector<Text> arguments;
  for (const std::string& word : row.arguments) arguments.push_back(Spelled<Text>(word));
  const CommandLine<Text> line = Parse(*row.program, arguments, row.syntax);
  EXPECT_EQ(line.request, row.request);
  EXPECT_EQ(line.quiet, row.quiet);
  EXPECT_EQ(line.unknown, Spelled<Text>(row.unknown));
  EXPECT_FALSE(line.ambiguous);
  std::vector<Text> operands;
  for (const std::string& word : row.operands) operands.push_back(Spelled<Text>(word));
  EXPECT_EQ(line.operands, operands);
}

class ParseRows : public testing::TestWithParam<ParseRow> {};

TEST_P(ParseRows, AsBytes) { ExpectParsed<std::string>(GetParam()); }

TEST_P(ParseRows, AsWideCharacters) { ExpectParsed<std::wstring>(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, ParseRows, testing::ValuesIn(kParseRows), test::RowName());

// A table whose long names start alike, as a later option could make it.
constexpr std::array kAlike{
    Option{OptionName::kQuiet, 'q', "quiet", ""},
    Option{OptionName::kVersion, '\0', "quit", ""},
    Option{OptionName::kHelp, 'h', "help", ""},
    Option{OptionName::kEndOfOptions, '\0', "helpful", ""},
};

struct AlikeRow {
  const char* name;
  const char* argument;
  Request request;
  bool quiet;
  bool ambiguous;
};

const std::array kAlikeRows{
    AlikeRow{"StartOfTwo", "--qui", kUnknown, false, true},
    AlikeRow{"StartOfOne", "--quie", kRun, true, false},
    AlikeRow{"WholeNameOfTheShorter", "--quit", kVersion, false, false},
    AlikeRow{"WholeNameWinsOverALongerOne", "--help", kHelp, false, false},
    AlikeRow{"StartOfTheLongerOnly", "--helpf", kRun, false, false},
    AlikeRow{"StartOfBoth", "--hel", kUnknown, false, true},
};

class AlikeRows : public testing::TestWithParam<AlikeRow> {};

TEST_P(AlikeRows, AmbiguityIsRefused) {
  const AlikeRow& row = GetParam();
  const auto line = Parse<std::string>(kAlike, kPosix, {row.argument});
  EXPECT_EQ(line.request, row.request);
  EXPECT_EQ(line.quiet, row.quiet);
  EXPECT_EQ(line.ambiguous, row.ambiguous);
  EXPECT_EQ(line.unknown, row.request == kUnknown ? row.argument : "");
}

INSTANTIATE_TEST_SUITE_P(Rows, AlikeRows, testing::ValuesIn(kAlikeRows), test::RowName());

TEST(UnknownOption, SaysWhichRefusal) {
  EXPECT_EQ(UnknownOption("-x"), "unknown option '-x'");
  EXPECT_EQ(UnknownOption("--hel", true), "ambiguous option '--hel'");
}

// The help names each switch it takes, and only those.
TEST(WindowsHelp, EverySwitchItNamesIsTaken) {
  const std::string help = HelpText(*kClear, kWindows);
  const std::regex named(" (/[?a-z]+)[,.]");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), named);
       it != std::sregex_iterator(); ++it) {
    const std::string word = (*it)[1];
    EXPECT_NE(Parse<std::string>(*kClear, {word}, kWindows).request, kUnknown) << word;
  }
  EXPECT_NE(help.find(" /q, /quiet,"), std::string::npos) << help;
  EXPECT_EQ(HelpText(*kClear).find(" /q"), std::string::npos) << "no switch off Windows";
}

}  // namespace
}  // namespace quorvel::command_line
