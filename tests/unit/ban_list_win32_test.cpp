// What only Windows does: sharing modes, file attributes, wide names.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "test_support.h"

namespace quorvel::test {
namespace {

const std::wstring kList = L"fps\\server\\ipBanList.CS";

TEST(ClearBanListWin32, FailsWhileAnotherProcessHoldsTheListUnshared) {
  GameFolder game;
  game.MakeFolders("fps/server");
  const std::string old_list = BanListWithEntries(3);
  game.WriteFile("fps/server/ipBanList.CS", old_list);
  HANDLE holder = CreateFileW(kList.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const Outcome outcome = RunReset();
  CloseHandle(holder);
  ASSERT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.code, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(outcome.problem, BanListProblem::kNotWritable);
  EXPECT_EQ(outcome.description, SystemDescription(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(outcome.leaked_handles, 0);
  EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), old_list);
}

// Wine run by root maps the attribute onto a file mode that root ignores.
bool ReadOnlyAttributeIsIgnored(const std::wstring& path) {
  HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  CloseHandle(probe);
  return true;
}

TEST(ClearBanListWin32, FailsOnAReadOnlyListAndKeepsIt) {
  GameFolder game;
  game.MakeFolders("fps/server");
  const std::string old_list = BanListWithEntries(3);
  game.WriteFile("fps/server/ipBanList.CS", old_list);
  ASSERT_TRUE(SetFileAttributesW(kList.c_str(), FILE_ATTRIBUTE_READONLY));
  if (ReadOnlyAttributeIsIgnored(kList)) {
    SetFileAttributesW(kList.c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "this host ignores the read-only attribute (Wine run by root); "
                    "the POSIX rows cover read-only lists as an unprivileged user";
  }
  const Outcome outcome = RunReset();
  SetFileAttributesW(kList.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.code, ERROR_ACCESS_DENIED);
  EXPECT_EQ(outcome.problem, BanListProblem::kNotWritable);
  EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), old_list);
}

// Each error the create can make, and the cause whose advice fits it: a full
// or failing drive is not a read-only list.
TEST(ClearBanListWin32, EveryErrorOfTheOpenGetsTheAdviceOfItsCause) {
  struct Row {
    DWORD code;
    BanListProblem problem;
  };
  constexpr auto kMissing = BanListProblem::kFolderMissing;
  constexpr auto kNotWritable = BanListProblem::kNotWritable;
  constexpr auto kWriteFailed = BanListProblem::kWriteFailed;
  for (const Row row : {
           Row{ERROR_FILE_NOT_FOUND, kMissing},
           Row{ERROR_PATH_NOT_FOUND, kMissing},
           Row{ERROR_ACCESS_DENIED, kNotWritable},
           Row{ERROR_SHARING_VIOLATION, kNotWritable},
           Row{ERROR_LOCK_VIOLATION, kNotWritable},
           Row{ERROR_WRITE_PROTECT, kNotWritable},
           Row{ERROR_CANT_RESOLVE_FILENAME, kNotWritable},
           Row{ERROR_FILENAME_EXCED_RANGE, kNotWritable},
           Row{ERROR_DISK_FULL, kWriteFailed},
           Row{ERROR_HANDLE_DISK_FULL, kWriteFailed},
           Row{1295, kWriteFailed},  // storage quota exceeded
           Row{ERROR_NOT_READY, kWriteFailed},
           Row{ERROR_CRC, kWriteFailed},
           Row{ERROR_GEN_FAILURE, kWriteFailed},
           Row{ERROR_IO_DEVICE, kWriteFailed},
       }) {
    EXPECT_EQ(ProblemOfOpenError(static_cast<int>(row.code)), row.problem) << row.code;
  }
}

// A game folder whose name is not ASCII: written, and reported, by its name.
TEST(ClearBanListWin32, WorksInAGameFolderWithANonAsciiName) {
  GameFolder game(u8"Blöckländ Сервер 游戏");
  const Outcome missing = RunReset();
  ASSERT_TRUE(missing.failed);
  EXPECT_EQ(missing.path, Utf8(game.Root() / "fps\\server\\ipBanList.CS"));
  game.MakeFolders("fps/server");
  const Outcome outcome = RunReset();
  ASSERT_FALSE(outcome.failed) << outcome.description;
  EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), kCleared);
}

}  // namespace
}  // namespace quorvel::test
