// A failure report's wording for every problem, and what is converted for showing.
#include "report/failure_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support.h"
#include "window/action.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace quorvel::test {
namespace {

using test::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument

#ifdef _WIN32
constexpr int kNoSuchFolder = ERROR_PATH_NOT_FOUND;
constexpr int kDenied = ERROR_ACCESS_DENIED;
constexpr int kDiskFull = ERROR_DISK_FULL;
constexpr const char* kPath = "C:\\Games\\BlockLand0002\\fps\\server\\ipBanList.CS";
constexpr const char* kFolderMissingAdvice =
    "Put Quorvel in the BlockLand0002 folder and start it from there.";
constexpr const char* kRemoveListAdvice =
    "Remove the list with del and try again: Quorvel then makes a new list.";
#else
constexpr int kNoSuchFolder = ENOENT;
constexpr int kDenied = EACCES;
constexpr int kDiskFull = ENOSPC;
constexpr const char* kPath = "/home/user/BlockLand0002/fps/server/ipBanList.CS";
constexpr const char* kFolderMissingAdvice =
    "Start Quorvel from the applications menu and choose the BlockLand0002 folder, or run "
    "quorvel-open with that folder.";
constexpr const char* kRemoveListAdvice =
    "Remove the list with rm (rm removes the name only) and try again: Quorvel then makes a "
    "new list.";
#endif

// No system error of either platform: on Windows the bit of codes that
// applications define, which the system has no text for.
constexpr int kUnknown = 0x20000000 | 42;
const std::string kUnknownText = "Unknown error " + std::to_string(kUnknown);

constexpr const char* kHeadline = "The ban list could not be cleared.";
constexpr const char* kRefusedHeadline = "Quorvel refused to write the ban list.";
constexpr const char* kNotWritableAdvice =
    "Make sure the ban list is not read-only or open in another program, and that you may write "
    "to its folder.";

// The system's error a report shows, from the problem and the number the
// core carries: the number and the system's own description of it; none for
// a refusal, which carries no number.
struct ShownRow {
  const char* name;
  BanListProblem problem;
  int code;
  std::optional<int> shown;  // the number shown, none where the report shows none
};

class ShownErrors : public ::testing::TestWithParam<ShownRow> {};

TEST_P(ShownErrors, AreTheSystemsNumberAndItsOwnDescription) {
  const ShownRow& row = GetParam();
  const std::optional<ShownError> shown = ShownErrorOf(BanListError(row.problem, row.code, kPath));
  ASSERT_EQ(shown.has_value(), row.shown.has_value());
  if (!shown) return;
  EXPECT_EQ(shown->number, *row.shown);
  EXPECT_EQ(shown->description, SystemDescription(*row.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ShownErrors,
    ::testing::Values(
        ShownRow{"FolderMissing", BanListProblem::kGameFolderMissing, kNoSuchFolder, kNoSuchFolder},
        ShownRow{"ServerFolderMissing", BanListProblem::kFolderMissing, kNoSuchFolder,
                 kNoSuchFolder},
        ShownRow{"NotWritable", BanListProblem::kNotWritable, kDenied, kDenied},
        ShownRow{"WriteFailed", BanListProblem::kWriteFailed, kDiskFull, kDiskFull},
        // None from FormatMessageW, glibc's own words from strerror.
        ShownRow{"UnknownNumber", BanListProblem::kWriteFailed, kUnknown, kUnknown},
        ShownRow{"LinkRefused", BanListProblem::kLinkRefused, 0, std::nullopt},
        ShownRow{"SecondNameRefused", BanListProblem::kSecondNameRefused, 0, std::nullopt},
        ShownRow{"OwnerRefused", BanListProblem::kOwnerRefused, 0, std::nullopt},
        ShownRow{"NotAFile", BanListProblem::kNotAFile, 0, std::nullopt},
        ShownRow{"WorkingFolderUnknown", BanListProblem::kWorkingFolderUnknown, 0, std::nullopt}),
    RowName());

struct WordingRow {
  const char* name;
  Audience audience;
  BanListProblem problem;
  int code;
  FailureReport report;
};

class FailureReportWording : public ::testing::TestWithParam<WordingRow> {};

TEST_P(FailureReportWording, NamesTheErrorThePathAndWhatToDo) {
  const WordingRow& row = GetParam();
  const FailureReport report =
      FailureReportFor(BanListError(row.problem, row.code, kPath), row.audience);
  EXPECT_EQ(report.title, row.report.title);
  EXPECT_EQ(report.headline, row.report.headline);
  EXPECT_EQ(report.details, row.report.details);
  EXPECT_EQ(report.advice, row.report.advice);
  EXPECT_EQ(Body(report), row.report.details + "\n\n" + row.report.advice);
  EXPECT_EQ(FullText(report),
            row.report.headline + "\n\n" + row.report.details + "\n\n" + row.report.advice);
}

// "Error N: " and the system's description as this test looks it up; a
// number it has no text for still reads as a sentence.
std::string Details(int code) {
  const std::string description = SystemDescription(code);
  return "Error " + std::to_string(code) + ": " +
         (description.empty() ? kUnknownText : description) + "\n\nFile: " + kPath;
}

std::string Title(int code) { return "Quorvel - Error " + std::to_string(code); }

// A refusal's details: why, then the file.
std::string Refused(const std::string& why) { return why + "\n\nFile: " + kPath; }

INSTANTIATE_TEST_SUITE_P(
    Rows, FailureReportWording,
    ::testing::Values(
        WordingRow{"FolderMissing",
                   Audience::kWindow,
                   BanListProblem::kFolderMissing,
                   kNoSuchFolder,
                   {Title(kNoSuchFolder), kHeadline, Details(kNoSuchFolder), kFolderMissingAdvice}},
        WordingRow{"NotWritable",
                   Audience::kWindow,
                   BanListProblem::kNotWritable,
                   kDenied,
                   {Title(kDenied), kHeadline, Details(kDenied), kNotWritableAdvice}},
        WordingRow{"WriteFailed",
                   Audience::kWindow,
                   BanListProblem::kWriteFailed,
                   kDiskFull,
                   {Title(kDiskFull), kHeadline, Details(kDiskFull),
                    "Make sure the drive has free space and is working, then start Quorvel "
                    "again."}},
        // The command is given the folder, and run again rather than started.
        WordingRow{"CommandFolderMissing",
                   Audience::kCommand,
                   BanListProblem::kFolderMissing,
                   kNoSuchFolder,
                   {Title(kNoSuchFolder), kHeadline, Details(kNoSuchFolder),
                    "Give quorvel-clear the BlockLand0002 folder, or run it in that folder."}},
        WordingRow{"CommandNotWritable",
                   Audience::kCommand,
                   BanListProblem::kNotWritable,
                   kDenied,
                   {Title(kDenied), kHeadline, Details(kDenied), kNotWritableAdvice}},
        WordingRow{"CommandWriteFailed",
                   Audience::kCommand,
                   BanListProblem::kWriteFailed,
                   kDiskFull,
                   {Title(kDiskFull), kHeadline, Details(kDiskFull),
                    "Make sure the drive has free space and is working, then run quorvel-clear "
                    "again."}},
        WordingRow{"NoDescription",
                   Audience::kWindow,
                   BanListProblem::kWriteFailed,
                   kUnknown,
                   {Title(kUnknown), kHeadline, Details(kUnknown),
                    "Make sure the drive has free space and is working, then start Quorvel "
                    "again."}},
        WordingRow{"CommandNoDescription",
                   Audience::kCommand,
                   BanListProblem::kNotWritable,
                   kUnknown,
                   {Title(kUnknown), kHeadline, Details(kUnknown), kNotWritableAdvice}},
        // A refusal carries no number from the core and shows none: the
        // title and the first paragraph say it is Quorvel's own.
        WordingRow{"NotAFile",
                   Audience::kWindow,
                   BanListProblem::kNotAFile,
                   0,
                   {"Quorvel - Refused", kRefusedHeadline,
                    Refused("It is not a regular file (a device, a FIFO or a socket); Quorvel "
                            "writes only a regular file."),
                    kRemoveListAdvice}},
        WordingRow{"CommandWorkingFolderUnknown",
                   Audience::kCommand,
                   BanListProblem::kWorkingFolderUnknown,
                   0,
                   {"Quorvel - Refused", kRefusedHeadline,
                    Refused("Run by root with no game folder named, or one named from the "
                            "working directory, Quorvel does not know the path of the working "
                            "directory (PWD is not set or names another folder), so it cannot "
                            "check the way to it."),
                    "Give quorvel-clear the game folder by its full path."}}),
    RowName());

// The system's own text for a number it does not know: none from
// FormatMessageW, glibc's own words from strerror; the report reads alike.
TEST(FailureReportFor, NamesANumberTheSystemDoesNotKnowAlikeOnBothPlatforms) {
  const BanListError error(BanListProblem::kWriteFailed, kUnknown, kPath);
  EXPECT_EQ(FailureReportFor(error, Audience::kWindow).details,
            "Error " + std::to_string(kUnknown) + ": " + kUnknownText + "\n\nFile: " + kPath);
}

// Marks what each conversion was given, so that the test sees which text took which.
std::string AsSystemText(const std::string& text) { return "<system:" + text + ">"; }
std::string AsPath(const std::string& text) { return "<path:" + text + ">"; }
constexpr TextConversion kMarking{.system_text = AsSystemText, .path = AsPath};

TEST(FailureReportFor, ConvertsTheSystemsTextAndThePathAndNothingOfItsOwn) {
  const BanListError error(BanListProblem::kNotWritable, kDenied, kPath);
  const FailureReport plain = FailureReportFor(error, Audience::kWindow);
  const FailureReport converted = FailureReportFor(error, Audience::kWindow, kMarking);
  EXPECT_EQ(converted.details, "Error " + std::to_string(kDenied) + ": <system:" +
                                   SystemDescription(kDenied) + ">\n\nFile: <path:" + kPath + ">");
  EXPECT_EQ(converted.title, plain.title);
  EXPECT_EQ(converted.headline, plain.headline);
  EXPECT_EQ(converted.advice, plain.advice);
}

TEST(ClearBanListOrReport, GivesNoBoxWhereTheResetWorks) {
  GameFolder game;
  game.MakeFolders("fps/server");
  EXPECT_FALSE(ClearBanListOrReport(kMarking).has_value());
  EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), kCleared);
}

// The whole road on a real folder: the system's own number, text and path.
TEST(ClearBanListOrReport, GivesTheBoxOfTheFailedReset) {
  GameFolder game;
  const auto report = ClearBanListOrReport(kMarking);
  ASSERT_TRUE(report.has_value());
  const std::string path = Utf8((game.Root() / "fps/server/ipBanList.CS").make_preferred());
  EXPECT_EQ(report->title, Title(kNoSuchFolder));
  EXPECT_EQ(report->headline, kHeadline);
  const std::string folder = Utf8(std::filesystem::path(game.Root()).make_preferred());
  EXPECT_EQ(report->details, "Error " + std::to_string(kNoSuchFolder) + ": <system:" +
                                 SystemDescription(kNoSuchFolder) + ">\n\n<path:" + folder +
                                 "> holds no fps/server folder.\n\nFile: <path:" + path + ">");
  EXPECT_EQ(report->advice, kFolderMissingAdvice);
}

struct UnexpectedRow {
  const char* name;
  void (*fault)();
  std::string details;
};

class UnexpectedFailureReportRows : public ::testing::TestWithParam<UnexpectedRow> {};

TEST_P(UnexpectedFailureReportRows, SaysQuorvelStoppedWithTheExceptionsText) {
  const UnexpectedRow& row = GetParam();
  FailureReport report;
  try {
    row.fault();
  } catch (...) {
    report = UnexpectedFailureReport(kMarking);
  }
  EXPECT_EQ(report.title, "Quorvel - Error");
  EXPECT_EQ(report.headline, "Quorvel stopped after an unexpected error.");
  EXPECT_EQ(report.details, row.details);
  EXPECT_EQ(report.advice, "Start Quorvel again.");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnexpectedFailureReportRows,
    ::testing::Values(
        // An exception's text may come from the system, in its encoding.
        UnexpectedRow{"StandardException", [] { throw std::runtime_error("out of memory"); },
                      "<system:out of memory>"},
        // One escaping where no reset expects it reads as its own text.
        UnexpectedRow{"BanListErrorElsewhere",
                      [] { throw BanListError(BanListProblem::kNotWritable, 5, kPath); },
                      "<system:the ban list could not be cleared>"},
        // The run time's own faults, with the numbers its text is formatted with.
        UnexpectedRow{"OutOfRange", [] { (void)std::string("ab").substr(3); },
                      "<system:basic_string::substr: __pos (which is 3) > this->size() (which is "
                      "2)>"},
        UnexpectedRow{"TooLong", [] { std::vector<int>().reserve(SIZE_MAX); },
                      "<system:vector::reserve>"},
        UnexpectedRow{"AnythingElse", [] { throw 42; }, "an exception of unknown type"}),
    RowName());

}  // namespace
}  // namespace quorvel::test
