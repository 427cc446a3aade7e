// The reset on real folders: what it leaves on disk, and how it fails.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace quorvel::test {
namespace {

using test::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument

using Tree = std::vector<std::string>;

#ifdef _WIN32
constexpr int kNoSuchFolder = ERROR_PATH_NOT_FOUND;
constexpr int kFolderIsAFile = ERROR_PATH_NOT_FOUND;
constexpr int kListIsAFolder = ERROR_ACCESS_DENIED;
#else
constexpr int kNoSuchFolder = ENOENT;
constexpr int kFolderIsAFile = ENOTDIR;
constexpr int kListIsAFolder = EISDIR;
#endif

TEST(ClearBanList, CreatesAMissingListWithExactlyTheOneLine) {
  GameFolder game;
  game.MakeFolders("fps/server");
  const Outcome outcome = RunReset();
  ASSERT_FALSE(outcome.failed) << outcome.description;
  EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), kCleared);
  EXPECT_EQ(game.Tree(), (Tree{"fps", "fps/server", "fps/server/ipBanList.CS"}));
  EXPECT_EQ(outcome.leaked_handles, 0);
}

TEST(ClearBanList, LeavesNoTraceOfALongList) {
  GameFolder game;
  game.MakeFolders("fps/server");
  game.WriteFile("fps/server/ipBanList.CS", BanListWithEntries(5000));
  ASSERT_FALSE(RunReset().failed);
  EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), kCleared);
}

TEST(ClearBanList, RunsAgainWithTheSameResult) {
  GameFolder game;
  game.MakeFolders("fps/server");
  game.WriteFile("fps/server/ipBanList.CS", BanListWithEntries(3));
  ASSERT_FALSE(RunReset().failed);
  const Outcome second = RunReset();
  ASSERT_FALSE(second.failed) << second.description;
  EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), kCleared);
  EXPECT_EQ(second.leaked_handles, 0);
}

// Names that differ from the path only in letter case are the ones the game
// reads, and they keep their stored spelling.
struct CaseRow {
  const char* name;
  Tree before;  // folders end in '/', files hold a short ban list
  std::string cleared;
  Tree after;
};

class ClearBanListLetterCase : public ::testing::TestWithParam<CaseRow> {};

TEST_P(ClearBanListLetterCase, ReplacesTheListTheGameReads) {
  const CaseRow& row = GetParam();
  GameFolder game;
  const std::string old_list = BanListWithEntries(2);
  for (const std::string& entry : row.before) {
    if (entry.back() == '/') {
      game.MakeFolders(entry);
    } else {
      game.WriteFile(entry, old_list);
    }
  }
  const Outcome outcome = RunReset();
  ASSERT_FALSE(outcome.failed) << outcome.description;
  EXPECT_EQ(game.Tree(), row.after);
  for (const std::string& entry : row.before) {
    if (entry.back() == '/') continue;
    EXPECT_EQ(game.ReadFile(entry), entry == row.cleared ? kCleared : old_list) << entry;
  }
}

const std::vector<CaseRow> kCaseRows = {
    {"ListSavedInLowerCase",
     {"fps/server/", "fps/server/ipbanlist.cs"},
     "fps/server/ipbanlist.cs",
     {"fps", "fps/server", "fps/server/ipbanlist.cs"}},
    {"FoldersInOtherCase",
     {"FPS/Server/"},
     "FPS/Server/ipBanList.CS",
     {"FPS", "FPS/Server", "FPS/Server/ipBanList.CS"}},
#ifndef _WIN32
    // Only a file system that tells case apart can hold several variants.
    {"ExactNameWins",
     {"fps/server/", "fps/server/ipBanList.CS", "fps/server/ipbanlist.cs"},
     "fps/server/ipBanList.CS",
     {"fps", "fps/server", "fps/server/ipBanList.CS", "fps/server/ipbanlist.cs"}},
    {"SmallestOfSeveralVariants",
     {"fps/server/", "fps/server/ipbanlist.cs", "fps/server/IPBANLIST.CS"},
     "fps/server/IPBANLIST.CS",
     {"fps", "fps/server", "fps/server/IPBANLIST.CS", "fps/server/ipbanlist.cs"}},
    {"FolderVariantsToo",
     {"fps/", "fps/Server/", "fps/SERVER/"},
     "fps/SERVER/ipBanList.CS",
     {"fps", "fps/SERVER", "fps/SERVER/ipBanList.CS", "fps/Server"}},
#endif
};

INSTANTIATE_TEST_SUITE_P(Rows, ClearBanListLetterCase, ::testing::ValuesIn(kCaseRows), RowName());

struct FailureRow {
  const char* name;
  std::function<void(const GameFolder&)> prepare;
  int code;
  BanListProblem problem;
  Tree after;
};

class ClearBanListFailure : public ::testing::TestWithParam<FailureRow> {};

TEST_P(ClearBanListFailure, ReportsTheSystemErrorAndCreatesNothing) {
  const FailureRow& row = GetParam();
  GameFolder game;
  row.prepare(game);
  const Outcome outcome = RunReset();
  ASSERT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.code, row.code);
  EXPECT_EQ(outcome.problem, row.problem);
  EXPECT_EQ(outcome.description, SystemDescription(row.code));
  EXPECT_EQ(outcome.path, Utf8((game.Root() / "fps/server/ipBanList.CS").make_preferred()));
  EXPECT_EQ(game.Tree(), row.after);
  EXPECT_EQ(outcome.leaked_handles, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClearBanListFailure,
    ::testing::Values(FailureRow{"NoFpsFolder",
                                 [](const GameFolder&) {},
                                 kNoSuchFolder,
                                 BanListProblem::kFolderMissing,
                                 {}},
                      FailureRow{"NoServerFolder",
                                 [](const GameFolder& g) { g.MakeFolders("fps"); },
                                 kNoSuchFolder,
                                 BanListProblem::kFolderMissing,
                                 {"fps"}},
                      FailureRow{"ServerIsAFile",
                                 [](const GameFolder& g) {
                                   g.MakeFolders("fps");
                                   g.WriteFile("fps/server", "not a folder");
                                 },
                                 kFolderIsAFile,
                                 BanListProblem::kFolderMissing,
                                 {"fps", "fps/server"}},
                      FailureRow{
                          "ListNameTakenByAFolder",
                          [](const GameFolder& g) { g.MakeFolders("fps/server/ipBanList.CS"); },
                          kListIsAFolder,
                          BanListProblem::kNotWritable,
                          {"fps", "fps/server", "fps/server/ipBanList.CS"}}),
    RowName());

}  // namespace
}  // namespace quorvel::test
