// The reset on real folders: what it leaves on disk, and how it fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
// reads: each of them is cleared, and keeps its stored spelling.
struct CaseRow {
  const char* name;
  Tree before;   // folders end in '/', files hold a short ban list
  Tree cleared;  // in the order they are reported
  Tree after;
};

class ClearBanListLetterCase : public ::testing::TestWithParam<CaseRow> {};

void PrepareCaseRow(const CaseRow& row, const GameFolder& game, const std::string& old_list) {
  for (const std::string& entry : row.before) {
    if (entry.back() == '/') {
      game.MakeFolders(entry);
    } else {
      game.WriteFile(entry, old_list);
    }
  }
}

void ExpectOnlyTheRowsListCleared(const CaseRow& row, const GameFolder& game,
                                  const std::string& old_list) {
  EXPECT_EQ(game.Tree(), row.after);
  for (const std::string& entry : row.before) {
    if (entry.back() == '/') continue;
    const bool cleared = std::ranges::find(row.cleared, entry) != row.cleared.end();
    EXPECT_EQ(game.ReadFile(entry), cleared ? kCleared : old_list) << entry;
  }
  for (const std::string& entry : row.cleared) EXPECT_EQ(game.ReadFile(entry), kCleared) << entry;
}

TEST_P(ClearBanListLetterCase, ReplacesTheListTheGameReads) {
  const CaseRow& row = GetParam();
  GameFolder game;
  const std::string old_list = BanListWithEntries(2);
  PrepareCaseRow(row, game, old_list);
  const Outcome outcome = RunReset();
  ASSERT_FALSE(outcome.failed) << outcome.description;
  ExpectOnlyTheRowsListCleared(row, game, old_list);
}

// The names are looked up below the folder given, not the working directory,
// and the list written is named as it is stored (Windows keeps the stored
// spelling without being told it).
TEST_P(ClearBanListLetterCase, ReplacesTheListTheGameReadsInAFolderGiven) {
  const CaseRow& row = GetParam();
  GameFolder game;
  const std::string old_list = BanListWithEntries(2);
  PrepareCaseRow(row, game, old_list);
  GameFolder elsewhere;  // the working directory from here on
  elsewhere.MakeFolders("fps/server");
#ifndef _WIN32
  // What a launcher judges before the run, by the same letter-case rules.
  EXPECT_TRUE(HoldsServerFolder(game.Root().native()));
#endif
  const Outcome outcome = RunResetIn(game.Root().native());
  ASSERT_FALSE(outcome.failed) << outcome.description;
  ExpectOnlyTheRowsListCleared(row, game, old_list);
  EXPECT_EQ(elsewhere.Tree(), (Tree{"fps", "fps/server"}));
#ifdef _WIN32
  EXPECT_EQ(outcome.written, Tree{Utf8(game.Root() / L"fps\\server\\ipBanList.CS")});
#else
  Tree written;
  for (const std::string& entry : row.cleared) written.push_back(Utf8(game.Root() / entry));
  EXPECT_EQ(outcome.written, written);
#endif
  EXPECT_EQ(outcome.leaked_handles, 0);
}

const std::vector<CaseRow> kCaseRows = {
    {"ListSavedInLowerCase",
     {"fps/server/", "fps/server/ipbanlist.cs"},
     {"fps/server/ipbanlist.cs"},
     {"fps", "fps/server", "fps/server/ipbanlist.cs"}},
    {"FoldersInOtherCase",
     {"FPS/Server/"},
     {"FPS/Server/ipBanList.CS"},
     {"FPS", "FPS/Server", "FPS/Server/ipBanList.CS"}},
#ifndef _WIN32
    // Only a file system that tells case apart can hold several variants:
    // the game may read any of them, so none keeps its bans.
    {"ExactNameAndAVariant",
     {"fps/server/", "fps/server/ipBanList.CS", "fps/server/ipbanlist.cs"},
     {"fps/server/ipBanList.CS", "fps/server/ipbanlist.cs"},
     {"fps", "fps/server", "fps/server/ipBanList.CS", "fps/server/ipbanlist.cs"}},
    {"SeveralVariantsInByteOrder",
     {"fps/server/", "fps/server/ipbanlist.cs", "fps/server/IPBANLIST.CS"},
     {"fps/server/IPBANLIST.CS", "fps/server/ipbanlist.cs"},
     {"fps", "fps/server", "fps/server/IPBANLIST.CS", "fps/server/ipbanlist.cs"}},
    {"ADecoyFolderBesideTheList",
     {"fps/", "fps/Server/", "fps/SERVER/", "fps/Server/ipbanlist.cs"},
     {"fps/SERVER/ipBanList.CS", "fps/Server/ipbanlist.cs"},
     {"fps", "fps/SERVER", "fps/SERVER/ipBanList.CS", "fps/Server", "fps/Server/ipbanlist.cs"}},
    {"FolderVariantsOfFpsToo",
     {"fps/server/", "FPS/server/", "FPS/server/ipBanList.CS"},
     {"fps/server/ipBanList.CS", "FPS/server/ipBanList.CS"},
     {"FPS", "FPS/server", "FPS/server/ipBanList.CS", "fps", "fps/server",
      "fps/server/ipBanList.CS"}},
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

void ExpectFailure(const FailureRow& row, const GameFolder& game, const Outcome& outcome) {
  ASSERT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.code, row.code);
  EXPECT_EQ(outcome.problem, row.problem);
  EXPECT_EQ(outcome.description, SystemDescription(row.code));
  EXPECT_EQ(outcome.path, Utf8((game.Root() / "fps/server/ipBanList.CS").make_preferred()));
  EXPECT_EQ(game.Tree(), row.after);
  EXPECT_EQ(outcome.leaked_handles, 0);
}

TEST_P(ClearBanListFailure, ReportsTheSystemErrorAndCreatesNothing) {
  const FailureRow& row = GetParam();
  GameFolder game;
  row.prepare(game);
  ExpectFailure(row, game, RunReset());
}

TEST_P(ClearBanListFailure, ReportsTheSystemErrorForAFolderGiven) {
  const FailureRow& row = GetParam();
  GameFolder game;
  row.prepare(game);
  GameFolder elsewhere;  // the working directory from here on, without a list
#ifndef _WIN32
  // Only a folder that holds the server's is one to run in; its list may still fail.
  EXPECT_EQ(HoldsServerFolder(game.Root().native()), row.problem != BanListProblem::kFolderMissing);
#endif
  ExpectFailure(row, game, RunResetIn(game.Root().native()));
  EXPECT_EQ(elsewhere.Tree(), Tree{});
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

// One process clears several folders: each is reached by its own name, and
// nothing the first leaves behind (no working directory) leads the second
// elsewhere.
TEST(ClearBanListInAFolder, ClearsEachFolderGivenAndNothingElse) {
  const std::string old_list = BanListWithEntries(3);
  GameFolder first;
  first.MakeFolders("fps/server");
  first.WriteFile("fps/server/ipBanList.CS", old_list);
  GameFolder second;  // without fps/server
  GameFolder current;
  current.MakeFolders("fps/server");
  current.WriteFile("fps/server/ipBanList.CS", old_list);
  const std::filesystem::path working_directory = std::filesystem::current_path();

  const Outcome cleared = RunResetIn(first.Root().native());
  const Outcome missing = RunResetIn(second.Root().native());

  ASSERT_FALSE(cleared.failed) << cleared.description;
  EXPECT_EQ(first.ReadFile("fps/server/ipBanList.CS"), kCleared);
  ASSERT_TRUE(missing.failed);
  EXPECT_EQ(missing.code, kNoSuchFolder);
  EXPECT_EQ(missing.path, Utf8((second.Root() / "fps/server/ipBanList.CS").make_preferred()));
  EXPECT_EQ(second.Tree(), Tree{});
  EXPECT_EQ(current.ReadFile("fps/server/ipBanList.CS"), old_list);
  EXPECT_EQ(std::filesystem::current_path(), working_directory);
}

// However the folder is spelled, its list is written and named by its full path.
TEST(ClearBanListInAFolder, NamesTheListByItsFullPathHoweverTheFolderIsSpelled) {
  GameFolder game;
  game.MakeFolders("fps/server");
  const std::string list = Utf8((game.Root() / "fps/server/ipBanList.CS").make_preferred());
  const FolderName root = game.Root().native();
  const FolderName separator(1, std::filesystem::path::preferred_separator);
  const FolderName dot(1, '.');
  const FolderName sibling = (std::filesystem::path("..") / game.Root().filename()).native();
  struct Row {
    const char* name;
    FolderName folder;
  };
  for (const Row& row : {
           Row{"full path", root},
           Row{"full path ending in a separator", root + separator},
           Row{"the working directory as .", dot},
           Row{"relative to the working directory", sibling},
       }) {
    SCOPED_TRACE(row.name);
    game.WriteFile("fps/server/ipBanList.CS", BanListWithEntries(1));
    const Outcome outcome = RunResetIn(row.folder);
    ASSERT_FALSE(outcome.failed) << outcome.description;
    EXPECT_EQ(outcome.written, Tree{list});
    EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), kCleared);
  }
}

// An empty name is no folder: it must not fall back to the working directory.
TEST(ClearBanListInAFolder, AnEmptyNameIsNotTheWorkingDirectory) {
  GameFolder game;
  game.MakeFolders("fps/server");
  const std::string old_list = BanListWithEntries(3);
  game.WriteFile("fps/server/ipBanList.CS", old_list);
#ifndef _WIN32
  EXPECT_FALSE(HoldsServerFolder(FolderName{}));
#endif
  const Outcome outcome = RunResetIn(FolderName{});
  ASSERT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.code, kNoSuchFolder);
  EXPECT_EQ(outcome.problem, BanListProblem::kGameFolderMissing);
  EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), old_list);
}

}  // namespace
}  // namespace quorvel::test
