#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ban_list.h"
#include "game_folder_posix.h"
#include "identity_posix.h"
#include "problem.h"
#include "walk_posix.h"
#include "write_all.h"

namespace quorvel {
namespace {

// The list's folders as the game path spells them, and the list's own name.
constexpr std::string_view kListFolder = kBanListPath.substr(0, kBanListPath.rfind('/'));
constexpr std::string_view kListName = kBanListPath.substr(kBanListPath.rfind('/') + 1);

// O_NONBLOCK, so that opening a FIFO cannot stall the run; O_NOFOLLOW,
// because only the walk follows links; no O_TRUNC, so that nothing is cut
// before the checks.
constexpr int kListOpenFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Enough for a game's folders in one read.
constexpr std::size_t kListingBuffer = 32768;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string Join(const std::string& folder, std::string_view name) {
  if (name.empty()) return folder;
  return folder.empty() ? std::string(name) : folder + '/' + std::string(name);
}

// A user as a refusal names them: the account's name, else the number.
std::string UserName(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return entry.pw_name;
  }
  return std::to_string(uid);
}

// What a reset names its paths by: the game folder as given, made absolute
// and without "." steps, and a path below it.
class Shown {
 public:
  Shown(const std::string& walked, bool known) {
    std::filesystem::path full = walked;
    if (known && full.is_relative()) {
      std::error_code ignored;
      const std::filesystem::path cwd = std::filesystem::current_path(ignored);
      if (!cwd.empty()) full = cwd / full;
    }
    game_ = full.lexically_normal().string();
    if (game_.size() > 1 && game_.ends_with('/')) game_.pop_back();
  }

  [[nodiscard]] const std::string& Game() const { return game_; }
  [[nodiscard]] std::string Below(std::string_view relative) const {
    if (relative.empty()) return game_;
    return game_ == "." ? std::string(relative) : Join(game_, relative);
  }

 private:
  std::string game_;
};

[[noreturn]] void Fail(BanListProblem problem, int code, const std::string& path,
                       const Shown& shown) {
  throw BanListError(problem, code, path, {}, shown.Game());
}

[[noreturn]] void Refuse(BanListProblem problem, const std::string& path, Owners owners,
                         const Shown& shown) {
  throw BanListError(problem, 0, path, std::move(owners), shown.Game());
}

// A walk that failed, told in the user's terms; `missing` is the problem of a
// name that is not there.
[[noreturn]] void Fail(const WalkFailure& failure, BanListProblem missing, const std::string& path,
                       const Shown& shown) {
  switch (failure.error) {
    case WalkError::kMissing:
    case WalkError::kNotAFolder:
      Fail(missing, failure.code, path, shown);
    case WalkError::kLinkRefused:
      Refuse(BanListProblem::kLinkRefused, failure.at,
             {.entry = UserName(failure.link_owner),
              .other = failure.target_owner ? UserName(*failure.target_owner) : "",
              .shared_folder = failure.shared_folder},
             shown);
    case WalkError::kTooManyLinks:
    case WalkError::kSystem:
      break;
  }
  Fail(ProblemOfSystemError(failure.code), failure.code, path, shown);
}

// The names in `folder` that equal `name` ignoring ASCII letter case, as the
// game matches names: the exact one first, the others in byte order. Where
// none matches or the folder cannot be listed, just `name`: resolving it then
// reports what is wrong.
std::vector<std::string> Spellings(const Held& folder, std::string_view name, Identity& identity) {
  std::vector<std::string> found;
  const int listing = identity.ActAs(folder.Acting()) == 0
                          ? openat(folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                          : -1;
  // Read with getdents64 into one buffer: a run may list three folders for
  // each of many game folders.
  alignas(dirent64) std::array<char, kListingBuffer> buffer{};
  for (ssize_t size = 0;
       listing >= 0 && (size = getdents64(listing, buffer.data(), buffer.size())) > 0;) {
    for (ssize_t at = 0; at < size;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
      const std::string_view candidate = static_cast<const char*>(entry->d_name);
      if (EqualIgnoringAsciiCase(candidate, name)) found.emplace_back(candidate);
      at += entry->d_reclen;
    }
  }
  if (listing >= 0) close(listing);
  if (found.empty()) found.emplace_back(name);  // resolving it then finds it missing
  std::ranges::sort(found, [name](const std::string& a, const std::string& b) {
    return (a == name) != (b == name) ? a == name : a < b;
  });
  return found;
}

// A server folder found, with its path below the game folder.
struct Found {
  Held folder;
  std::string relative;
};

// Every folder below the folders in `from` whose names match `path`,
// ignoring letter case as the game does. A refusal stops the run. Where no
// folder matches, the first missing name is reported.
std::vector<Found> FoldersBelow(Walk& walk, Identity& identity, std::vector<Found> from,
                                std::string_view path, const Shown& shown) {
  std::optional<std::pair<int, std::string>> first_missing;
  for (std::string_view rest = path; !rest.empty();) {
    const std::size_t slash = rest.find('/');
    const std::string_view wanted = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    std::vector<Found> next;
    for (const Found& folder : from) {
      for (const std::string& name : Spellings(folder.folder, wanted, identity)) {
        const std::string relative = Join(folder.relative, name);
        const std::string list = shown.Below(Join(Join(relative, rest), kListName));
        Resolved resolved = walk.Resolve(folder.folder, name, shown.Below(folder.relative));
        const auto* failure = std::get_if<WalkFailure>(&resolved);
        auto* place = std::get_if<Place>(&resolved);
        if (failure == nullptr && (!place->entry || !place->entry->IsFolder())) {
          const int code = place->entry ? ENOTDIR : ENOENT;
          if (!first_missing) first_missing = {code, list};
          continue;
        }
        if (failure != nullptr) Fail(*failure, BanListProblem::kFolderMissing, list, shown);
        next.push_back({.folder = std::move(*place->entry), .relative = relative});
      }
    }
    if (next.empty()) {
      Fail(BanListProblem::kFolderMissing, first_missing->first, first_missing->second, shown);
    }
    from = std::move(next);
  }
  return from;
}

// The list cut to zero length and written; returns the errno of a failure.
int Rewrite(int fd) {
  if (ftruncate(fd, 0) != 0) return errno;
  return WriteAll([fd](const char* data, std::size_t size) { return write(fd, data, size); },
                  kBanListContent);
}

// Writes and closes. Linux releases the descriptor even when close() fails,
// so close() is not retried; a write error reported late shows up there.
int RewriteAndClose(int fd) {
  const int write_error = Rewrite(fd);
  const int close_error = close(fd) == 0 ? 0 : errno;
  return write_error != 0 ? write_error : close_error;
}

// A file with a second name (st_nlink > 1) is written only if the folder's
// owner owns the file and OthersMayWrite() is false for the folder. Elsewhere
// the name may have been made for a file its maker could not write.
void CheckSecondName(const Held& folder, const struct stat& file, const std::string& path,
                     const Shown& shown) {
  const bool shared = OthersMayWrite(folder.Info());
  if (file.st_nlink <= 1 || (file.st_uid == folder.Info().st_uid && !shared)) return;
  Refuse(BanListProblem::kSecondNameRefused, path,
         {.entry = UserName(file.st_uid),
          .other = UserName(folder.Info().st_uid),
          .shared_folder = shared},
         shown);
}

// Writes the list found at `place`. It must be a regular file, as fstat()
// on the opened descriptor tells, not a look at the name.
void WriteList(Identity& identity, const Place& place, const std::string& path,
               const Shown& shown) {
  const struct stat& found = place.entry->Info();
  // A device or a socket is refused without opening it. A FIFO is opened: one
  // without a reader fails with the system's error, one with a reader is
  // refused below. A folder is opened too, and the system's error reported.
  if (S_ISCHR(found.st_mode) || S_ISBLK(found.st_mode) || S_ISSOCK(found.st_mode)) {
    Refuse(BanListProblem::kNotAFile, path, {}, shown);
  }
  CheckSecondName(place.folder, found, path, shown);
  const uid_t acting = identity.Privileged() ? place.folder.Acting() : identity.Caller();
  if (const int code = identity.ActAs(place.folder.Acting()); code != 0) {
    Fail(BanListProblem::kNotWritable, code, path, shown);
  }
  const int fd = openat(place.folder.Fd(), place.name.c_str(), kListOpenFlags);
  if (fd < 0) {
    const int code = errno;
    if ((code == EACCES || code == EPERM) && found.st_uid != acting) {
      Refuse(BanListProblem::kOwnerRefused, path,
             {.entry = UserName(found.st_uid), .other = UserName(acting)}, shown);
    }
    Fail(ProblemOfSystemError(code), code, path, shown);
  }
  struct stat opened = {};
  const int stat_error = fstat(fd, &opened) == 0 ? 0 : errno;
  if (stat_error != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    if (stat_error != 0) Fail(ProblemOfSystemError(stat_error), stat_error, path, shown);
    Refuse(BanListProblem::kNotAFile, path, {}, shown);
  }
  try {
    CheckSecondName(place.folder, opened, path, shown);  // another file may have the name now
  } catch (const BanListError&) {
    close(fd);
    throw;
  }
  if (const int code = RewriteAndClose(fd); code != 0) {
    Fail(BanListProblem::kWriteFailed, code, path, shown);
  }
}

// Creates the list where there is none, with O_EXCL so that a file made
// meanwhile is not taken over. A list this run made but could not write is
// removed: it was never the game's.
void CreateList(Identity& identity, const Held& server, const std::string& path,
                const Shown& shown) {
  const std::string name(kListName);
  if (const int code = identity.ActAs(server.Acting()); code != 0) {
    Fail(BanListProblem::kNotWritable, code, path, shown);
  }
  const int fd = openat(server.Fd(), name.c_str(), kListOpenFlags | O_CREAT | O_EXCL, 0666);
  if (fd < 0) {
    const int code = errno;
    Fail(ProblemOfSystemError(code), code, path, shown);
  }
  struct stat made = {};
  fstat(fd, &made);
  if (const int code = RewriteAndClose(fd); code != 0) {
    struct stat now = {};
    if (fstatat(server.Fd(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_ino == made.st_ino && now.st_dev == made.st_dev) {
      unlinkat(server.Fd(), name.c_str(), 0);
    }
    Fail(BanListProblem::kWriteFailed, code, path, shown);
  }
}

// Clears every spelling of the list in one server folder; where there is
// none, creates it under the name kBanListPath gives. Adds the paths written
// to `written`.
void ClearListsIn(Walk& walk, Identity& identity, const Found& server, const Shown& shown,
                  std::vector<std::string>& written) {
  bool any = false;
  for (const std::string& name : Spellings(server.folder, kListName, identity)) {
    const std::string path = shown.Below(Join(server.relative, name));
    Resolved resolved = walk.Resolve(server.folder, name, shown.Below(server.relative));
    if (const auto* failure = std::get_if<WalkFailure>(&resolved)) {
      Fail(*failure, BanListProblem::kFolderMissing, path, shown);
    }
    const Place& place = std::get<Place>(resolved);
    if (!place.entry) continue;  // removed since the folder was listed
    WriteList(identity, place, path, shown);
    written.push_back(path);
    any = true;
  }
  if (any) return;
  const std::string path = shown.Below(Join(server.relative, kListName));
  CreateList(identity, server.folder, path, shown);
  written.push_back(path);
}

// Run by root, a relative folder is walked from the root along $PWD, once PWD
// is known to name the working directory. Each folder on that path is then
// checked, which opening "." would skip.
std::string PathToWalk(const FolderName& folder, const Identity& identity) {
  if (folder.starts_with('/') || !identity.Privileged()) return folder;
  const char* pwd = std::getenv("PWD");
  struct stat named = {};
  struct stat here = {};
  if (pwd != nullptr && pwd[0] == '/' && stat(pwd, &named) == 0 && stat(".", &here) == 0 &&
      named.st_dev == here.st_dev && named.st_ino == here.st_ino) {
    return folder == "." ? std::string(pwd) : Join(pwd, folder);
  }
  const std::string path = Join(folder, kBanListPath);
  throw BanListError(BanListProblem::kWorkingFolderUnknown, 0, path, {}, folder);
}

// Opens the game folder through the walk, as an O_PATH descriptor. Throws
// BanListError.
Held GameFolderHeld(Walk& walk, const std::string& walked, const Shown& shown) {
  std::variant<Held, WalkFailure> opened = walk.OpenFolder(walked);
  if (auto* failure = std::get_if<WalkFailure>(&opened)) {
    if (failure->error == WalkError::kLinkRefused && !failure->at.starts_with('/')) {
      failure->at = Shown(failure->at, true).Game();
    }
    Fail(*failure, BanListProblem::kGameFolderMissing, shown.Below(kBanListPath), shown);
  }
  return std::move(std::get<Held>(opened));
}

// An empty name is no folder: it must not stand for the working directory.
const FolderName& Named(const FolderName& folder) {
  if (folder.empty()) {
    throw BanListError(BanListProblem::kGameFolderMissing, ENOENT, std::string(kBanListPath));
  }
  return folder;
}

// What ClearBanList() and OpenGameFolder() start with: the run's identity and
// walk, and the game folder named, open as an O_PATH descriptor. Throws
// BanListError.
struct GameWalk {
  explicit GameWalk(const FolderName& folder)
      : walked(PathToWalk(Named(folder), identity)),
        shown(walked, true),
        game(GameFolderHeld(walk, walked, shown)) {}

  Identity identity;
  Walk walk{identity};
  std::string walked;
  Shown shown;
  Held game;
};

}  // namespace

std::vector<std::string> ClearBanList(const FolderName& folder) {
  GameWalk run(folder);
  std::vector<Found> games;
  games.push_back({.folder = std::move(run.game), .relative = ""});
  std::vector<std::string> written;
  for (const Found& server :
       FoldersBelow(run.walk, run.identity, std::move(games), kListFolder, run.shown)) {
    ClearListsIn(run.walk, run.identity, server, run.shown, written);
  }
  return written;
}

OpenedFolder::~OpenedFolder() {
  if (fd_ >= 0) close(fd_);
}

OpenedFolder::OpenedFolder(OpenedFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), acting_(other.acting_) {}

bool OpenedFolder::HoldsServerFolder() const {
  Identity identity;
  Walk walk(identity);
  struct stat info = {};
  if (fstat(fd_, &info) != 0) return false;
  std::vector<Found> games;
  games.push_back({.folder = Held(fcntl(fd_, F_DUPFD_CLOEXEC, 0), info, acting_), .relative = ""});
  try {
    FoldersBelow(walk, identity, std::move(games), kListFolder, Shown(path_, false));
    return true;
  } catch (const BanListError&) {
    return false;
  }
}

OpenedFolder OpenGameFolder(const std::string& folder) {
  const GameWalk run(folder);
  return {fcntl(run.game.Fd(), F_DUPFD_CLOEXEC, 0), run.shown.Game(), run.game.Acting()};
}

}  // namespace quorvel
