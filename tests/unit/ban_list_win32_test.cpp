// What only Windows does: sharing modes, file attributes, wide names.
#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "banlist/problem.h"
#include "report/failure_report.h"
#include "test_support.h"

namespace quorvel::test {
namespace {

using test::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument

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

// A thread of the system's own: the runtime's thread model has no std::thread.
DWORD WINAPI CloseAfter200Milliseconds(void* held) {
  Sleep(200);
  CloseHandle(static_cast<HANDLE>(held));
  return 0;
}

// An indexer or a virus scanner lets go after a moment.
TEST(ClearBanListWin32, WaitsForAHolderThatLetsGoAfter200Milliseconds) {
  GameFolder game;
  game.MakeFolders("fps/server");
  game.WriteFile("fps/server/ipBanList.CS", BanListWithEntries(3));
  HANDLE holder = CreateFileW(kList.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  HANDLE release = CreateThread(nullptr, 0, CloseAfter200Milliseconds, holder, 0, nullptr);
  ASSERT_NE(release, nullptr);
  const Outcome outcome = RunReset();
  WaitForSingleObject(release, INFINITE);
  CloseHandle(release);
  ASSERT_FALSE(outcome.failed) << outcome.code << " " << outcome.description;
  EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), kCleared);
}

// Windows refuses to replace a hidden or system file with CREATE_ALWAYS and
// FILE_ATTRIBUTE_NORMAL. Wine neither refuses it nor resets its attributes,
// so these rows pass either way there; e2e.wine.trace shows the disposition.
struct AttributeRow {
  const char* name;
  DWORD attributes;
};

class ClearBanListWin32Attributes : public ::testing::TestWithParam<AttributeRow> {};

TEST_P(ClearBanListWin32Attributes, ClearsTheListAndKeepsItsAttributesAndName) {
  const DWORD attributes = GetParam().attributes;
  GameFolder game;
  game.MakeFolders("fps/server");
  game.WriteFile("fps/server/ipbanlist.cs", BanListWithEntries(3));
  const std::wstring list = L"fps\\server\\ipbanlist.cs";
  ASSERT_TRUE(SetFileAttributesW(list.c_str(), attributes));
  const DWORD before = GetFileAttributesW(list.c_str());  // Wine adds the archive bit
  ASSERT_EQ(before & attributes, attributes) << "this host keeps no attributes";
  const Outcome outcome = RunReset();
  const DWORD after = GetFileAttributesW(list.c_str());
  SetFileAttributesW(list.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_FALSE(outcome.failed) << outcome.code << " " << outcome.description;
  EXPECT_EQ(after, before);
  EXPECT_EQ(game.ReadFile("fps/server/ipbanlist.cs"), kCleared);
  EXPECT_EQ(game.Tree(),
            (std::vector<std::string>{"fps", "fps/server", "fps/server/ipbanlist.cs"}));
}

INSTANTIATE_TEST_SUITE_P(Rows, ClearBanListWin32Attributes,
                         ::testing::Values(AttributeRow{"Hidden", FILE_ATTRIBUTE_HIDDEN},
                                           AttributeRow{"System", FILE_ATTRIBUTE_SYSTEM},
                                           AttributeRow{"HiddenSystemArchive",
                                                        FILE_ATTRIBUTE_HIDDEN |
                                                            FILE_ATTRIBUTE_SYSTEM |
                                                            FILE_ATTRIBUTE_ARCHIVE}),
                         RowName());

// The C run time's streams stop at MAX_PATH; the prefixed path does not.
std::string ReadByFullPath(const std::filesystem::path& path) {
  HANDLE file = CreateFileW((LR"(\\?\)" + path.native()).c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  char buffer[64];
  DWORD read = 0;
  const BOOL done = ReadFile(file, buffer, sizeof buffer, &read, nullptr);
  CloseHandle(file);
  return done != FALSE ? std::string(buffer, read) : std::string();
}

// A relative path may not pass MAX_PATH in total, however short its own part.
TEST(ClearBanListWin32, WorksInAGameFolderDeeperThanMaxPathAllows) {
  namespace fs = std::filesystem;
  GameFolder outer;
  fs::path deep = outer.Root();
  while (deep.native().size() + kList.size() < MAX_PATH + 8) deep /= L"BlockLand0002";
  fs::create_directories(deep);
  fs::current_path(deep);
  const Outcome missing = RunReset();
  ASSERT_TRUE(missing.failed);
  EXPECT_EQ(missing.code, ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(missing.path, Utf8(deep / "fps\\server\\ipBanList.CS"));
  fs::create_directories(deep / "fps/server");
  const Outcome outcome = RunReset();
  ASSERT_FALSE(outcome.failed) << outcome.code << " " << outcome.description;
  EXPECT_EQ(ReadByFullPath(deep / "fps\\server\\ipBanList.CS"), kCleared);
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

// A list another program has mapped into its memory cannot be cut
// (ERROR_USER_MAPPED_FILE): the list was opened, so that is the write
// failing, as a failed cut is on POSIX, and the old list stays.
TEST(ClearBanListWin32, AListThatCannotBeCutIsAFailedWrite) {
  GameFolder game;
  game.MakeFolders("fps/server");
  const std::string old_list = BanListWithEntries(3);
  game.WriteFile("fps/server/ipBanList.CS", old_list);
  HANDLE file = CreateFileW(kList.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  void* view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  const Outcome outcome = RunReset();
  if (view != nullptr) UnmapViewOfFile(view);
  if (mapping != nullptr) CloseHandle(mapping);
  CloseHandle(file);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.code, ERROR_USER_MAPPED_FILE);
  EXPECT_EQ(outcome.problem, BanListProblem::kWriteFailed);
  EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), old_list);
  EXPECT_EQ(outcome.leaked_handles, 0);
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
    EXPECT_EQ(ProblemOfSystemError(static_cast<int>(row.code)), row.problem) << row.code;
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

// A second name of the list is the owner's own: the list is cleared in place
// through either, both names kept.
TEST(ClearBanListWin32, ClearsAListWithASecondNameInPlace) {
  GameFolder game;
  game.MakeFolders("fps/server");
  game.MakeFolders("storage");
  game.WriteFile("fps/server/ipBanList.CS", BanListWithEntries(3));
  ASSERT_NE(CreateHardLinkW(L"storage\\bans.cs", kList.c_str(), nullptr), FALSE);
  const Outcome outcome = RunReset();
  ASSERT_FALSE(outcome.failed) << outcome.code << " " << outcome.description;
  EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), kCleared);
  EXPECT_EQ(game.ReadFile("storage/bans.cs"), kCleared);
}

// Wine keeps a DACL that grants Everyone as the folder's mode (o+rwx), and
// shows it as such: a server folder everyone may write.
void LetEveryoneWrite(const std::filesystem::path& folder) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_NE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
                L"D:(A;;FA;;;SY)(A;;FA;;;WD)", SDDL_REVISION_1, &descriptor, nullptr),
            FALSE);
  PACL dacl = nullptr;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
  std::wstring name = folder.native();
  const DWORD error = SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                            nullptr, nullptr, dacl, nullptr);
  LocalFree(descriptor);
  ASSERT_EQ(error, static_cast<DWORD>(ERROR_SUCCESS));
}

// What a reset below the folder given threw, whose entries and which game
// folder it named among it.
struct Refusal {
  bool refused = false;
  BanListError error{BanListProblem::kNotWritable, 0, {}, {}};
};

Refusal RefusalIn(const std::filesystem::path& folder) {
  try {
    ClearBanList(folder.native());
    return {};
  } catch (const BanListError& error) {
    return {true, error};
  }
}

// In a server folder others may write, a second name is refused and left as
// it was, and a list with one name is the list, written or made.
TEST(ClearBanListWin32, InAServerFolderEveryoneMayWriteOnlyAListWithOneNameIsWritten) {
  GameFolder game;
  game.MakeFolders("fps/server");
  game.MakeFolders("storage");
  LetEveryoneWrite(game.Root() / L"fps\\server");
  const std::string old_list = BanListWithEntries(3);
  game.WriteFile("storage/bans.cs", old_list);
  ASSERT_NE(CreateHardLinkW(kList.c_str(), L"storage\\bans.cs", nullptr), FALSE);

  const int handles = OpenHandleCount();
  const Refusal second_name = RefusalIn(game.Root());
  EXPECT_EQ(OpenHandleCount(), handles);
  ASSERT_TRUE(second_name.refused);
  const BanListError& error = second_name.error;
  EXPECT_EQ(error.Problem(), BanListProblem::kSecondNameRefused);
  EXPECT_EQ(error.Code(), 0);
  EXPECT_FALSE(ShownErrorOf(error).has_value());
  EXPECT_EQ(error.Path(), Utf8(game.Root() / kList));
  EXPECT_TRUE(error.Whose().shared_folder);
  EXPECT_FALSE(error.Whose().entry.empty());
  EXPECT_EQ(game.ReadFile("storage/bans.cs"), old_list);

  ASSERT_NE(DeleteFileW(kList.c_str()), FALSE);
  const Outcome made = RunResetIn(game.Root().native());
  ASSERT_FALSE(made.failed) << made.code << " " << made.description;
  EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), kCleared);
  game.WriteFile("fps/server/ipBanList.CS", old_list);
  const Outcome written = RunResetIn(game.Root().native());
  ASSERT_FALSE(written.failed) << written.code << " " << written.description;
  EXPECT_EQ(game.ReadFile("fps/server/ipBanList.CS"), kCleared);
  EXPECT_EQ(game.ReadFile("storage/bans.cs"), old_list);
}

// The line after the system's says which folder is missing: the one named,
// or the server folder below it. The number stays the system's for the path.
TEST(ClearBanListWin32, SaysWhetherTheGameFolderOrItsServerFolderIsMissing) {
  GameFolder game;
  game.WriteFile("a file", "not a folder");
  game.MakeFolders("game/fps");
  struct Row {
    const char* name;
    std::filesystem::path folder;
    BanListProblem problem;
  };
  for (const Row& row : {
           Row{"no such folder", game.Root() / L"nothere", BanListProblem::kGameFolderMissing},
           Row{"a folder below one that is missing", game.Root() / L"nothere\\BlockLand0002",
               BanListProblem::kGameFolderMissing},
           Row{"a file, not a folder", game.Root() / L"a file", BanListProblem::kGameFolderMissing},
           Row{"no server folder", game.Root() / L"game", BanListProblem::kFolderMissing},
       }) {
    SCOPED_TRACE(row.name);
    const Refusal missing = RefusalIn(row.folder);
    ASSERT_TRUE(missing.refused);
    EXPECT_EQ(missing.error.Problem(), row.problem);
    EXPECT_EQ(missing.error.Code(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(ShownErrorOf(missing.error)->description, SystemDescription(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(missing.error.GameFolder(), Utf8(row.folder));
    EXPECT_EQ(missing.error.Path(), Utf8(row.folder / kList));
  }
  EXPECT_EQ(game.Tree(), (std::vector<std::string>{"a file", "game", "game/fps"}));
}

}  // namespace
}  // namespace quorvel::test
