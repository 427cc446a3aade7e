// A failure report's wording for every problem, and what is converted for showing.
#include "report/failure_report.h"

#include <gtest/gtest.h>

#include <cstdint>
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
#else
constexpr int kNoSuchFolder = ENOENT;
constexpr int kDenied = EACCES;
constexpr int kDiskFull = ENOSPC;
constexpr const char* kPath = "/home/user/BlockLand0002/fps/server/ipBanList.CS";
constexpr const char* kFolderMissingAdvice =
    "Start Quorvel from the applications menu and choose the BlockLand0002 folder, or run "
    "quorvel-open with that folder.";
#endif

// No system error of either platform: on Windows the bit of codes that
// applications define, which the system has no text for.
constexpr int kUnknown = 0x20000000 | 42;
const std::string kUnknownText = "Unknown error " + std::to_string(kUnknown);

constexpr const char* kHeadline = "The ban list could not be cleared.";
constexpr const char* kNotWritableAdvice =
    "Make sure the ban list is not read-only or open in another program, and that you may write "
    "to its folder.";

struct WordingRow {
  const char* name;
  Audience audience;
  BanListProblem problem;
  int code;
  const char* description;
  FailureReport box;
};

class FailureReportWording : public ::testing::TestWithParam<WordingRow> {};

TEST_P(FailureReportWording, NamesTheErrorThePathAndWhatToDo) {
  const WordingRow& row = GetParam();
  const FailureReport box =
      FailureReportFor(BanListError(row.problem, row.code, row.description, kPath), row.audience);
  EXPECT_EQ(box.title, row.box.title);
  EXPECT_EQ(box.headline, row.box.headline);
  EXPECT_EQ(box.details, row.box.details);
  EXPECT_EQ(box.advice, row.box.advice);
  EXPECT_EQ(Body(box), row.box.details + "\n\n" + row.box.advice);
  EXPECT_EQ(FullText(box), row.box.headline + "\n\n" + row.box.details + "\n\n" + row.box.advice);
}

std::string Details(int code, const std::string& description) {
  return "Error " + std::to_string(code) + ": " + description + "\n\nFile: " + kPath;
}

std::string Title(int code) { return "Quorvel - Error " + std::to_string(code); }

INSTANTIATE_TEST_SUITE_P(
    Rows, FailureReportWording,
    ::testing::Values(
        WordingRow{"FolderMissing",
                   Audience::kWindow,
                   BanListProblem::kFolderMissing,
                   kNoSuchFolder,
                   "No such folder",
                   {Title(kNoSuchFolder), kHeadline, Details(kNoSuchFolder, "No such folder"),
                    kFolderMissingAdvice}},
        WordingRow{"NotWritable",
                   Audience::kWindow,
                   BanListProblem::kNotWritable,
                   kDenied,
                   "Denied",
                   {Title(kDenied), kHeadline, Details(kDenied, "Denied"), kNotWritableAdvice}},
        WordingRow{"WriteFailed",
                   Audience::kWindow,
                   BanListProblem::kWriteFailed,
                   kDiskFull,
                   "Full",
                   {Title(kDiskFull), kHeadline, Details(kDiskFull, "Full"),
                    "Make sure the drive has free space and is working, then start Quorvel "
                    "again."}},
        // The command is given the folder, and run again rather than started.
        WordingRow{"CommandFolderMissing",
                   Audience::kCommand,
                   BanListProblem::kFolderMissing,
                   kNoSuchFolder,
                   "No such folder",
                   {Title(kNoSuchFolder), kHeadline, Details(kNoSuchFolder, "No such folder"),
                    "Give quorvel-clear the BlockLand0002 folder, or run it in that folder."}},
        WordingRow{"CommandNotWritable",
                   Audience::kCommand,
                   BanListProblem::kNotWritable,
                   kDenied,
                   "Denied",
                   {Title(kDenied), kHeadline, Details(kDenied, "Denied"), kNotWritableAdvice}},
        WordingRow{"CommandWriteFailed",
                   Audience::kCommand,
                   BanListProblem::kWriteFailed,
                   kDiskFull,
                   "Full",
                   {Title(kDiskFull), kHeadline, Details(kDiskFull, "Full"),
                    "Make sure the drive has free space and is working, then run quorvel-clear "
                    "again."}},
        // A number the system has no text for still reads as a sentence.
        WordingRow{"NoDescription",
                   Audience::kWindow,
                   BanListProblem::kWriteFailed,
                   kUnknown,
                   "",
                   {Title(kUnknown), kHeadline, Details(kUnknown, kUnknownText),
                    "Make sure the drive has free space and is working, then start Quorvel "
                    "again."}},
        WordingRow{
            "CommandNoDescription",
            Audience::kCommand,
            BanListProblem::kNotWritable,
            kUnknown,
            "",
            {Title(kUnknown), kHeadline, Details(kUnknown, kUnknownText), kNotWritableAdvice}}),
    RowName());

// The system's own text for a number it does not know: none from
// FormatMessageW, glibc's own words from strerror; the box reads alike.
TEST(FailureReportFor, NamesANumberTheSystemDoesNotKnowAlikeOnBothPlatforms) {
  const BanListError error(BanListProblem::kWriteFailed, kUnknown, SystemDescription(kUnknown),
                           kPath);
  EXPECT_EQ(FailureReportFor(error, Audience::kWindow).details, Details(kUnknown, kUnknownText));
}

// Marks what each conversion was given, so that the test sees which text took which.
std::string AsSystemText(const std::string& text) { return "<system:" + text + ">"; }
std::string AsPath(const std::string& text) { return "<path:" + text + ">"; }
constexpr TextConversion kMarking{.system_text = AsSystemText, .path = AsPath};

TEST(FailureReportFor, ConvertsTheSystemsTextAndThePathAndNothingOfItsOwn) {
  const BanListError error(BanListProblem::kNotWritable, kDenied, "Denied", kPath);
  const FailureReport plain = FailureReportFor(error, Audience::kWindow);
  const FailureReport converted = FailureReportFor(error, Audience::kWindow, kMarking);
  EXPECT_EQ(converted.details,
            "Error " + std::to_string(kDenied) + ": <system:Denied>\n\nFile: <path:" + kPath + ">");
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
  const auto box = ClearBanListOrReport(kMarking);
  ASSERT_TRUE(box.has_value());
  const std::string path = Utf8((game.Root() / "fps/server/ipBanList.CS").make_preferred());
  EXPECT_EQ(box->title, Title(kNoSuchFolder));
  EXPECT_EQ(box->headline, kHeadline);
  const std::string folder = Utf8(std::filesystem::path(game.Root()).make_preferred());
  EXPECT_EQ(box->details, "Error " + std::to_string(kNoSuchFolder) + ": <system:" +
                              SystemDescription(kNoSuchFolder) + ">\n\n<path:" + folder +
                              "> holds no fps/server folder.\n\nFile: <path:" + path + ">");
  EXPECT_EQ(box->advice, kFolderMissingAdvice);
}

struct UnexpectedRow {
  const char* name;
  void (*fault)();
  std::string details;
};

class UnexpectedFailureReportRows : public ::testing::TestWithParam<UnexpectedRow> {};

TEST_P(UnexpectedFailureReportRows, SaysQuorvelStoppedWithTheExceptionsText) {
  const UnexpectedRow& row = GetParam();
  FailureReport box;
  try {
    row.fault();
  } catch (...) {
    box = UnexpectedFailureReport(kMarking);
  }
  EXPECT_EQ(box.title, "Quorvel - Error");
  EXPECT_EQ(box.headline, "Quorvel stopped after an unexpected error.");
  EXPECT_EQ(box.details, row.details);
  EXPECT_EQ(box.advice, "Start Quorvel again.");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnexpectedFailureReportRows,
    ::testing::Values(
        // An exception's text may come from the system, in its encoding.
        UnexpectedRow{"StandardException", [] { throw std::runtime_error("out of memory"); },
                      "<system:out of memory>"},
        // One escaping where no reset expects it still reads as the system put it.
        UnexpectedRow{"BanListErrorElsewhere",
                      [] { throw BanListError(BanListProblem::kNotWritable, 5, "Denied", kPath); },
                      "<system:Denied>"},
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
