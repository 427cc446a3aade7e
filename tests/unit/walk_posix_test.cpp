// The walk on its own, one row a path: where it ends, or the plain error it
// gives. Rows with another owner need root, to hand entries over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <variant>

#include "banlist/walk_posix.h"
#include "test_support.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// The user whose folder the game folder is, in the rows that need one.
constexpr uid_t kUser = 65534;

struct WalkRow {
  const char* name;
  std::function<void(const GameFolder&)> prepare;
  const char* path;                           // below the game folder
  std::variant<const char*, WalkError> ends;  // the last name reached, or the error
  bool needs_root = false;
  bool entry = true;  // whether anything has the last name
};

void PrintTo(const WalkRow& row, std::ostream* out) { *out << row.name; }

void Link(const GameFolder& game, const char* target, const char* name, uid_t owner = 0) {
  fs::create_symlink(target, game.Root() / name);
  if (owner != 0) {
    ASSERT_EQ(lchown((game.Root() / name).c_str(), owner, owner), 0);
  }
}

void GiveAway(const GameFolder& game, const char* name) {
  ASSERT_EQ(chown((game.Root() / name).c_str(), kUser, kUser), 0);
}

class WalkTable : public ::testing::TestWithParam<WalkRow> {};

TEST_P(WalkTable, EndsWhereTheRuleSays) {
  const WalkRow& row = GetParam();
  if (row.needs_root && geteuid() != 0) GTEST_SKIP() << "handing entries over needs root";
  GameFolder game;
  game.MakeFolders("fps/server");
  row.prepare(game);
  Identity identity;
  Walk walk(identity);
  const int fd = open(game.Root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct stat info = {};
  ASSERT_EQ(fstat(fd, &info), 0);
  const Held start(fd, info, identity.Privileged() ? info.st_uid : identity.Caller());
  const Resolved resolved = walk.Resolve(start, row.path, game.Root().string());
  if (const auto* name = std::get_if<const char*>(&row.ends)) {
    const auto* place = std::get_if<Place>(&resolved);
    ASSERT_NE(place, nullptr) << "failed with "
                              << static_cast<int>(std::get<WalkFailure>(resolved).error);
    EXPECT_EQ(place->name, *name);
    EXPECT_EQ(place->entry.has_value(), row.entry);
  } else {
    const auto* failure = std::get_if<WalkFailure>(&resolved);
    ASSERT_NE(failure, nullptr) << "reached " << std::get<Place>(resolved).name;
    EXPECT_EQ(failure->error, std::get<WalkError>(row.ends));
  }
}

const auto kNothing = [](const GameFolder&) {};

INSTANTIATE_TEST_SUITE_P(
    Rows, WalkTable,
    ::testing::Values(
        WalkRow{"PlainFolders", kNothing, "fps/server", "server"},
        WalkRow{"DotAndDoubleSlashes", kNothing, "./fps//./server/", "server"},
        WalkRow{"UpAndDownAgain", kNothing, "fps/../fps/server", "server"},
        WalkRow{"MissingOnTheWay", kNothing, "fps/nothing/list", WalkError::kMissing},
        WalkRow{"MissingAtTheEndIsAPlace", kNothing, "fps/server/list", "list", false, false},
        WalkRow{"AFileOnTheWay", [](const GameFolder& g) { g.WriteFile("fps/file", "x"); },
                "fps/file/list", WalkError::kNotAFolder},
        WalkRow{"ARelativeLinkOfOnesOwn",
                [](const GameFolder& g) { Link(g, "fps/server", "server"); }, "server", "server"},
        WalkRow{"ALinkToNothing", [](const GameFolder& g) { Link(g, "fps/nothing", "gone"); },
                "gone", WalkError::kLinkRefused},
        WalkRow{"ALinkThroughNothing", [](const GameFolder& g) { Link(g, "nothing/list", "gone"); },
                "gone", WalkError::kLinkRefused},
        WalkRow{"ALoop", [](const GameFolder& g) { Link(g, "loop", "loop"); }, "loop",
                WalkError::kTooManyLinks},
        WalkRow{"LinksOnLinksWithinTheBudget",
                [](const GameFolder& g) {
                  Link(g, "fps", "a");
                  Link(g, "a", "b");
                  Link(g, "b/server", "c");
                },
                "c", "server"},
        WalkRow{"ALinkInAFolderEveryoneMayWrite",
                [](const GameFolder& g) {
                  Link(g, "../server", "fps/up");
                  fs::permissions(g.Root() / "fps", fs::perms::all);
                },
                "fps/up", WalkError::kLinkRefused},
        WalkRow{"ALinkInAFolderItsGroupMayWrite",
                [](const GameFolder& g) {
                  Link(g, "server", "fps/same");
                  fs::permissions(g.Root() / "fps", fs::perms::group_write, fs::perm_options::add);
                },
                "fps/same", WalkError::kLinkRefused},
        WalkRow{"AUsersLinkToASystemFile",
                [](const GameFolder& g) {
                  GiveAway(g, ".");
                  Link(g, "/etc/passwd", "passwd", kUser);
                },
                "passwd", WalkError::kLinkRefused, true},
        WalkRow{"AUsersLinkToTheirOwnFolder",
                [](const GameFolder& g) {
                  GiveAway(g, ".");
                  GiveAway(g, "fps");
                  GiveAway(g, "fps/server");
                  Link(g, "fps/server", "server", kUser);
                },
                "server", "server", true},
        WalkRow{"RootsLinkLeadsAnywhere",
                [](const GameFolder& g) { Link(g, "/etc/passwd", "passwd"); }, "passwd", "passwd",
                true},
        WalkRow{"AUserCannotStepThroughRootsClosedFolder",
                [](const GameFolder& g) {
                  GiveAway(g, ".");
                  fs::permissions(g.Root() / "fps", fs::perms::owner_all);
                },
                "fps/server", WalkError::kSystem, true}),
    [](const ::testing::TestParamInfo<WalkRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
