// Failures only a POSIX system makes: file modes, devices and links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "banlist/problem.h"
#include "test_support.h"
#include "unprivileged.h"

namespace quorvel::test {
namespace {

using test::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument

namespace fs = std::filesystem;

// Relative, so the calls that take it as it stands (stat, mkfifo, open) look it up in the working
// directory, which has to be the game folder by then. Code that must not depend on that joins it
// to game.Root().
const std::string kList = "fps/server/ipBanList.CS";

// Only fps/server changes hands, not fps above it. As the folder's owner, the unprivileged user is
// bound by its owner mode bits, which the rows below then set.
void PrepareServerFolder(const GameFolder& game) {
  game.MakeFolders("fps/server");
  GiveToUnprivilegedUser(game.Root() / "fps/server");
}

// The mode comes last because it may forbid the very write that fills the list. Without a
// perm_options argument fs::permissions replaces the whole mode, so owner_write alone leaves 0200.
void PrepareListWithMode(const GameFolder& game, fs::perms mode) {
  PrepareServerFolder(game);
  game.WriteFile(kList, BanListWithEntries(3));
  GiveToUnprivilegedUser(game.Root() / kList);
  fs::permissions(game.Root() / kList, mode);
}

TEST(ClearBanListPosix, NeverReadsTheOldList) {
  GameFolder game;
  // With mode 0200 an open that also asks for reading fails with EACCES for a user who is not
  // root, so a reset that succeeds has asked for writing only.
  PrepareListWithMode(game, fs::perms::owner_write);
  const Outcome outcome = RunResetUnprivileged();
  ASSERT_FALSE(outcome.failed) << outcome.description;
  // The test itself has to read the list now, which mode 0200 would refuse it when it is not run
  // by root.
  fs::permissions(game.Root() / kList, fs::perms::owner_read, fs::perm_options::add);
  EXPECT_EQ(game.ReadFile(kList), kCleared);
}

// A server run under another account must still reach a list Quorvel created.
TEST(ClearBanListPosix, CreatesTheListWithTheModeTheUmaskLeaves) {
  struct Row {
    mode_t umask;
    mode_t mode;
  };
  // Both rows expect 0666 with the mask's bits removed: 0666 without 022 is 0644, without 002 it
  // is 0664. The second row matters: a list created with a fixed 0644 would pass the first and
  // fail here.
  for (const Row row : {Row{022, 0644}, Row{002, 0664}}) {
    SCOPED_TRACE(row.umask);
    GameFolder game;
    game.MakeFolders("fps/server");
    // The mask belongs to the whole process, so it is put back right after the run, before an
    // assertion can leave the test and pass it on to later ones.
    const mode_t previous = umask(row.umask);
    const Outcome outcome = RunReset();
    umask(previous);
    ASSERT_FALSE(outcome.failed) << outcome.description;
    struct stat info = {};
    ASSERT_EQ(stat(kList.c_str(), &info), 0);
    // The mask 07777 drops the file type from st_mode but keeps the set-id and sticky bits, so one
    // of those set by mistake would fail too.
    EXPECT_EQ(info.st_mode & 07777U, row.mode);
  }
}

// Fills a pipe through a FIFO until a write would wait; returns how many bytes it holds.
std::size_t FillFifo(const std::string& path) {
  // A reader must already hold the FIFO open: without one, a non-blocking open for writing fails
  // with ENXIO and the function returns 0.
  const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer < 0) return 0;
  std::size_t held = 0;
  // A small non-blocking write to a pipe goes in whole or not at all, so blocks of 4096 can stop
  // with some room left. Single bytes then use up that rest. Each inner loop ends when write
  // returns -1.
  for (const std::size_t size : {std::size_t{4096}, std::size_t{1}}) {
    const std::string chunk(size, '#');
    for (ssize_t written = 0; (written = write(writer, chunk.data(), size)) > 0;) {
      held += static_cast<std::size_t>(written);
    }
  }
  close(writer);
  return held;
}

// A FIFO with a reader that has stopped reading (held full): writing would
// wait for ever, so it is refused at once and gets nothing.
TEST(ClearBanListPosix, RefusesAFifoHeldFullAtOnce) {
  GameFolder game;
  game.MakeFolders("fps/server");
  ASSERT_EQ(mkfifo(kList.c_str(), 0600), 0);
  // O_NONBLOCK lets this open succeed before there is a writer, and later keeps the draining loop
  // from waiting. The reader stays open across the run, since the bytes in a FIFO are lost once
  // both ends are closed.
  const int reader = open(kList.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::size_t waiting = FillFifo(kList);
  ASSERT_GT(waiting, 0U);
  const Outcome outcome = RunReset();
  std::size_t got = 0;
  std::array<char, 65536> buffer{};
  for (ssize_t read_bytes = 0; (read_bytes = read(reader, buffer.data(), buffer.size())) > 0;) {
    got += static_cast<std::size_t>(read_bytes);
  }
  close(reader);
  ASSERT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.problem, BanListProblem::kNotAFile);
  EXPECT_EQ(got, waiting) << "the reader got nothing more";
}

// Each error the open can make, and the cause whose advice fits it: a full or
// failing drive is not a read-only list.
TEST(ClearBanListPosix, EveryErrorOfTheOpenGetsTheAdviceOfItsCause) {
  struct Row {
    int code;
    BanListProblem problem;
  };
  constexpr auto kMissing = BanListProblem::kFolderMissing;
  constexpr auto kNotWritable = BanListProblem::kNotWritable;
  constexpr auto kWriteFailed = BanListProblem::kWriteFailed;
  // The mapping is called directly, so codes such as EIO or EDQUOT need no failing drive or
  // used-up quota.
  for (const Row row : {
           Row{ENOENT, kMissing},
           Row{ENOTDIR, kMissing},
           Row{EACCES, kNotWritable},
           Row{EPERM, kNotWritable},
           Row{EROFS, kNotWritable},
           Row{EISDIR, kNotWritable},
           Row{ELOOP, kNotWritable},
           Row{ENAMETOOLONG, kNotWritable},
           Row{ETXTBSY, kNotWritable},
           Row{EBUSY, kNotWritable},
           Row{ENOSPC, kWriteFailed},
           Row{EDQUOT, kWriteFailed},
           Row{EIO, kWriteFailed},
       }) {
    EXPECT_EQ(ProblemOfSystemError(row.code), row.problem) << std::strerror(row.code);
  }
}

// What stands at the list's path after the failure.
enum class Left { kOldList, kNothing, kTheLink, kTheFifo };

// One way to fail: prepare builds it inside a fresh game folder, and the other fields are what the
// run must report and leave behind. A code of 0 stands for a refusal without a system error.
struct FailureRow {
  const char* name;
  std::function<void(const GameFolder&)> prepare;
  int code;
  BanListProblem problem;
  Left left;
};

class ClearBanListPosixFailure : public ::testing::TestWithParam<FailureRow> {};

TEST_P(ClearBanListPosixFailure, ReportsTheSystemError) {
  const FailureRow& row = GetParam();
  GameFolder game;
  row.prepare(game);
  // Root passes over permission bits, so the read-only rows would succeed if the run kept root's
  // rights.
  const Outcome outcome = RunResetUnprivileged();
  ASSERT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.code, row.code);
  EXPECT_EQ(outcome.problem, row.problem);
  // A refusal is Quorvel's own: no system error to describe.
  EXPECT_EQ(outcome.description, row.code == 0 ? "" : SystemDescription(row.code));
  EXPECT_EQ(outcome.path, (game.Root() / kList).string());
  EXPECT_EQ(outcome.leaked_handles, 0);
  // symlink_status looks at the entry itself. Following it would report the device behind one link
  // and fail on the loop of the other.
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
  // Gives back the write permission one row took away, without which an owner other than root
  // cannot remove the folder's entries.
  fs::permissions(game.Root() / "fps/server", fs::perms::owner_all, fs::perm_options::add);
  // Counts fps, fps/server and, unless nothing is left, the list's own entry: 2 or 3. A stray file
  // left by the failed run would raise the count.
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
                                   // Leaves 0500: the execute bit still lets names be looked up
                                   // inside, so the run gets as far as creating the list and fails
                                   // there with EACCES.
                                   fs::permissions(g.Root() / "fps/server",
                                                   fs::perms::owner_read | fs::perms::owner_exec);
                                 },
                                 EACCES, BanListProblem::kNotWritable, Left::kNothing},
                      // A device is the system's, never the folder owner's.
                      FailureRow{"LinkToADevice",
                                 [](const GameFolder& g) {
                                   PrepareServerFolder(g);
                                   // Writing to /dev/full fails with ENOSPC, so a run that
                                   // followed the link and wrote would report that code instead of
                                   // 0.
                                   fs::create_symlink("/dev/full", g.Root() / kList);
                                   GiveToUnprivilegedUser(g.Root() / kList);
                                 },
                                 0, BanListProblem::kLinkRefused, Left::kTheLink},
                      FailureRow{"LinkLoop",
                                 [](const GameFolder& g) {
                                   PrepareServerFolder(g);
                                   // A relative target is resolved from the link's own folder, so
                                   // this link points at itself.
                                   fs::create_symlink("ipBanList.CS", g.Root() / kList);
                                   GiveToUnprivilegedUser(g.Root() / kList);
                                 },
                                 ELOOP, BanListProblem::kNotWritable, Left::kTheLink},
                      // Fails at once, not when a reader comes.
                      FailureRow{"FifoWithoutAReader",
                                 [](const GameFolder& g) {
                                   PrepareServerFolder(g);
                                   // A failed ASSERT leaves only this lambda, not the test that
                                   // called it.
                                   ASSERT_EQ(mkfifo((g.Root() / kList).c_str(), 0600), 0);
                                   GiveToUnprivilegedUser(g.Root() / kList);
                                 },
                                 ENXIO, BanListProblem::kNotWritable, Left::kTheFifo}),
    RowName());

}  // namespace
}  // namespace quorvel::test
