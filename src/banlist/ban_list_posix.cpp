#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "ban_list.h"
#include "game_folder_posix.h"
#include "owner_identity_posix.h"
#include "walk_posix.h"
#include "write_all.h"

namespace quorvel {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string Join(const std::string& folder, std::string_view name) {
  return folder.empty() ? std::string(name) : folder + '/' + std::string(name);
}

// The game matches names without regard to letter case and saves its list as
// "ipBanList.cs", so where no entry has the name exactly as written, one that
// differs only in case is the one it reads: the byte-wise smallest, so every
// run picks the same one. Only the folder listing is read, never a file.
std::optional<std::string> CaseVariant(const Held& folder, std::string_view name) {
  const int listing = openat(folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return std::nullopt;  // the step to it then says what is wrong
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(listing), &closedir);
  if (!dir) {
    close(listing);
    return std::nullopt;
  }
  std::optional<std::string> chosen;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view candidate = static_cast<const char*>(entry->d_name);
    if (EqualIgnoringAsciiCase(candidate, name) && (!chosen || candidate < *chosen)) {
      chosen = candidate;
    }
  }
  return chosen;
}

// The name shown for a path below the game folder (the working directory
// where none is given): absolute, without the "." of a folder given as such.
// Below an empty name, which is no folder, the path stays as it is.
std::string FullPath(const FolderName* folder, const std::string& relative) {
  if (folder != nullptr && folder->empty()) return relative;
  std::filesystem::path full = relative;
  if (folder != nullptr) full = std::filesystem::path(*folder) / full;
  if (full.is_relative()) {
    std::error_code ignored;
    const std::filesystem::path cwd = std::filesystem::current_path(ignored);
    if (!cwd.empty()) full = cwd / full;
  }
  return full.lexically_normal().string();
}

[[noreturn]] void Fail(BanListProblem problem, int code, const std::string& full_path) {
  throw BanListError(problem, code, std::system_category().message(code), full_path);
}

// The list's folders as the game path spells them, and the list's own name.
constexpr std::string_view kListFolder = kBanListPath.substr(0, kBanListPath.rfind('/'));
constexpr std::string_view kListName = kBanListPath.substr(kBanListPath.rfind('/') + 1);

}  // namespace

BanListProblem ProblemOfOpenError(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR:
      return BanListProblem::kFolderMissing;
    case ENOSPC:
    case EDQUOT:
    case EIO:
      return BanListProblem::kWriteFailed;
    default:
      return BanListProblem::kNotWritable;
  }
}

namespace {

// The game's folders below the game folder, each name looked up in letter
// case as the game does. A refusal names the step refused; any other
// failure, the list as far as it was found.
Held ServerFolder(Held game, const FolderName* folder, std::string& relative) {
  Held current = std::move(game);
  std::string_view rest = kListFolder;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view wanted = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    std::string name(wanted);
    const Shown step = [&] { return FullPath(folder, Join(relative, name)); };
    try {
      std::optional<Place> place = Step(current, name, step);
      if (!place) {
        if (std::optional<std::string> variant = CaseVariant(current, wanted)) {
          name = *variant;
          place = Step(current, name, step);
        }
      }
      if (!place) Fail(ProblemOfOpenError(ENOENT), ENOENT, "");
      if (!S_ISDIR(place->entry.Info().st_mode)) Fail(ProblemOfOpenError(ENOTDIR), ENOTDIR, "");
      current = std::move(place->entry);
    } catch (const BanListError& error) {
      if (IsRefusal(error.Problem())) throw;
      const std::string list = Join(Join(Join(relative, name), rest), kListName);
      Fail(error.Problem(), error.Code(), FullPath(folder, list));
    }
    relative = Join(relative, name);
  }
  return current;
}

// Never blocking, so that a FIFO cannot hold the run; never through a link,
// which is followed only by the walk; never with O_TRUNC, so that nothing is
// cut before the checks.
constexpr int kListOpenFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// What was opened is what counts, whatever the names said a moment before: a
// regular file whose owner the rule allows, from its folder and from any link
// that led to it. Closes the descriptor of a refusal.
void CheckOpened(int fd, const Place& place, const std::string& full_path) {
  struct stat opened {};
  if (fstat(fd, &opened) != 0) {
    const int code = errno;
    close(fd);
    Fail(ProblemOfOpenError(code), code, full_path);
  }
  const bool allowed = MayStep(place.folder.Info(), opened) && MayStep(place.rule, opened);
  if (S_ISREG(opened.st_mode) && allowed) return;
  close(fd);
  Fail(allowed ? BanListProblem::kNotAFile : BanListProblem::kOwnerRefused, EPERM, full_path);
}

// Whether the entry `name` of `folder` is one the rule allows, by its name.
bool MayStepTo(const Held& folder, const std::string& name) {
  struct stat info {};
  return fstatat(folder.Fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
         MayStep(folder.Info(), info);
}

int OpenOrFail(const Place& place, int flags, const std::string& full_path) {
  const int fd = openat(place.folder.Fd(), place.name.c_str(), flags, 0666);
  if (fd < 0) {
    const int code = errno;
    Fail(code == ELOOP ? BanListProblem::kLinkRefused : ProblemOfOpenError(code), code, full_path);
  }
  CheckOpened(fd, place, full_path);
  return fd;
}

// The list in the server folder held, in the letter case the game reads:
// opened there if it is a file; if it is a link, opened in the folder the
// walk found at its end; made there if it is missing, only if nothing took
// its name meanwhile. `full_path` is set to the list's name either way.
int OpenList(Held server, const FolderName* folder, const std::string& relative,
             std::string& full_path) {
  const struct stat rule = server.Info();
  Place place{
      .folder = std::move(server), .name = std::string(kListName), .entry = Held(), .rule = rule};
  int fd = openat(place.folder.Fd(), place.name.c_str(), kListOpenFlags);
  bool missing = false;
  if (fd < 0 && errno == ENOENT) {
    const std::optional<std::string> variant = CaseVariant(place.folder, kListName);
    missing = !variant;
    if (variant) {
      place.name = *variant;
      fd = openat(place.folder.Fd(), place.name.c_str(), kListOpenFlags);
    }
  }
  const int code = errno;
  full_path = FullPath(folder, Join(relative, place.name));
  if (missing) return OpenOrFail(place, kListOpenFlags | O_CREAT | O_EXCL, full_path);
  if (fd >= 0) {
    CheckOpened(fd, place, full_path);
    return fd;
  }
  if (code == EACCES && !MayStepTo(place.folder, place.name)) {
    Fail(BanListProblem::kOwnerRefused, EPERM, full_path);  // why the system refused it
  }
  if (code != ELOOP) Fail(ProblemOfOpenError(code), code, full_path);
  std::optional<Place> linked = Step(place.folder, place.name, [&] { return full_path; });
  if (!linked) Fail(ProblemOfOpenError(ENOENT), ENOENT, full_path);  // gone meanwhile
  return OpenOrFail(*linked, kListOpenFlags, full_path);
}

// The list cut to zero length and written; returns the errno of a failure.
int Rewrite(int fd) {
  if (ftruncate(fd, 0) != 0) return errno;
  return WriteAll([fd](const char* data, std::size_t size) { return write(fd, data, size); },
                  kBanListContent);
}

// Below the folder named, or the working directory where none is.
std::string ClearBanListBelow(const FolderName* folder) {
  const Shown list_path = [folder] { return FullPath(folder, std::string(kBanListPath)); };
  if (folder != nullptr && folder->empty()) {
    Fail(BanListProblem::kFolderMissing, ENOENT, list_path());
  }
  Held game = StartFolder(folder, list_path);
  const OwnerIdentity owner(game.Info(), list_path);
  std::string relative;
  Held server = ServerFolder(std::move(game), folder, relative);
  std::string full_path;
  const int fd = OpenList(std::move(server), folder, relative, full_path);
  const int write_error = Rewrite(fd);
  // Linux releases the descriptor even when close reports an error, so it is
  // never retried; a late write error shows up here.
  const int close_error = close(fd) == 0 ? 0 : errno;
  if (write_error != 0) Fail(BanListProblem::kWriteFailed, write_error, full_path);
  if (close_error != 0) Fail(BanListProblem::kWriteFailed, close_error, full_path);
  return full_path;
}

}  // namespace

void ClearBanList() { ClearBanListBelow(nullptr); }

std::vector<std::string> ClearBanList(const FolderName& folder) {
  return {ClearBanListBelow(&folder)};
}

OpenedFolder::~OpenedFolder() {
  if (fd_ >= 0) close(fd_);
}

OpenedFolder::OpenedFolder(OpenedFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

bool OpenedFolder::HoldsServerFolder() const {
  try {
    std::string relative;
    const int copy = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return false;
    struct stat info = {};
    fstat(copy, &info);
    ServerFolder(Held(copy, info), &path_, relative);
    return true;
  } catch (const BanListError&) {
    return false;
  }
}

OpenedFolder OpenGameFolder(const std::string& folder) {
  const Shown shown = [&folder] { return FullPath(&folder, ""); };
  if (folder.empty()) Fail(BanListProblem::kGameFolderMissing, ENOENT, folder);
  Held held = StartFolder(&folder, shown);
  const int copy = fcntl(held.Fd(), F_DUPFD_CLOEXEC, 0);
  if (copy < 0) Fail(ProblemOfOpenError(errno), errno, shown());
  return {copy, shown()};
}

}  // namespace quorvel
