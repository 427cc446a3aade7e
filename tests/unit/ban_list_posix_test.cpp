// Failures only a POSIX system makes: file modes, devices and links.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "test_support.h"
#include "unprivileged.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

const std::string kList = "fps/server/ipBanList.CS";

void PrepareServerFolder(const GameFolder& game) {
  game.MakeFolders("fps/server");
  GiveToUnprivilegedUser(game.Root() / "fps/server");
}

void PrepareListWithMode(const GameFolder& game, fs::perms mode) {
  PrepareServerFolder(game);
  game.WriteFile(kList, BanListWithEntries(3));
  GiveToUnprivilegedUser(game.Root() / kList);
  fs::permissions(game.Root() / kList, mode);
}

TEST(ClearBanListPosix, NeverReadsTheOldList) {
  GameFolder game;
  PrepareListWithMode(game, fs::perms::owner_write);
  const Outcome outcome = RunResetUnprivileged();
  ASSERT_FALSE(outcome.failed) << outcome.description;
  fs::permissions(game.Root() / kList, fs::perms::owner_read, fs::perm_options::add);
  EXPECT_EQ(game.ReadFile(kList), kCleared);
}

// What stands at the list's path after the failure.
enum class Left { kOldList, kNothing, kTheLink, kTheFifo };

struct FailureRow {
  const char* name;
  std::function<void(const GameFolder&)> prepare;
  int code;
  BanListProblem problem;
  Left left;
};

// Test names and failure reports show the row's name, not its bytes.
void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

class ClearBanListPosixFailure : public ::testing::TestWithParam<FailureRow> {};

TEST_P(ClearBanListPosixFailure, ReportsTheSystemError) {
  const FailureRow& row = GetParam();
  GameFolder game;
  row.prepare(game);
  const Outcome outcome = RunResetUnprivileged();
  ASSERT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.code, row.code);
  EXPECT_EQ(outcome.problem, row.problem);
  EXPECT_EQ(outcome.description, SystemDescription(row.code));
  EXPECT_EQ(outcome.path, (game.Root() / kList).string());
  EXPECT_EQ(outcome.leaked_handles, 0);
  const fs::file_status status = fs::symlink_status(game.Root() / kList);
  switch (row.left) {
    case Left::kOldList:
      fs::permissions(game.Root() / kList, fs::perms::owner_read, fs::perm_options::add);
      EXPECT_EQ(game.ReadFile(kList), BanListWithEntries(3));
      break;
    case Left::kNothing:
      EXPECT_FALSE(fs::exists(status));
      break;
    case Left::kTheLink:
      EXPECT_TRUE(fs::is_symlink(status));
      break;
    case Left::kTheFifo:
      EXPECT_TRUE(fs::is_fifo(status));
      break;
  }
  fs::permissions(game.Root() / "fps/server", fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(game.Tree().size(), row.left == Left::kNothing ? 2U : 3U);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClearBanListPosixFailure,
    ::testing::Values(FailureRow{"ReadOnlyList",
                                 [](const GameFolder& g) {
                                   PrepareListWithMode(g, fs::perms::owner_read);
                                 },
                                 EACCES, BanListProblem::kNotWritable, Left::kOldList},
                      FailureRow{"FolderWithoutWritePermission",
                                 [](const GameFolder& g) {
                                   PrepareServerFolder(g);
                                   fs::permissions(g.Root() / "fps/server",
                                                   fs::perms::owner_read | fs::perms::owner_exec);
                                 },
                                 EACCES, BanListProblem::kNotWritable, Left::kNothing},
                      FailureRow{"FullDevice",
                                 [](const GameFolder& g) {
                                   PrepareServerFolder(g);
                                   fs::create_symlink("/dev/full", g.Root() / kList);
                                 },
                                 ENOSPC, BanListProblem::kWriteFailed, Left::kTheLink},
                      FailureRow{"LinkLoop",
                                 [](const GameFolder& g) {
                                   PrepareServerFolder(g);
                                   fs::create_symlink("ipBanList.CS", g.Root() / kList);
                                 },
                                 ELOOP, BanListProblem::kNotWritable, Left::kTheLink},
                      // Fails at once, not when a reader comes.
                      FailureRow{"FifoWithoutAReader",
                                 [](const GameFolder& g) {
                                   PrepareServerFolder(g);
                                   ASSERT_EQ(mkfifo((g.Root() / kList).c_str(), 0600), 0);
                                   GiveToUnprivilegedUser(g.Root() / kList);
                                 },
                                 ENXIO, BanListProblem::kNotWritable, Left::kTheFifo}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
