#include "walk_posix.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "ban_list.h"

namespace quorvel {
namespace {

// As many links as the system itself follows in one path.
constexpr int kMostLinksFollowed = 40;

[[noreturn]] void Fail(BanListProblem problem, int code, const Shown& shown) {
  throw BanListError(problem, code, std::system_category().message(code), shown());
}

[[noreturn]] void FailOpen(int code, const Shown& shown) {
  Fail(ProblemOfOpenError(code), code, shown);
}

// What an O_PATH descriptor is open on; nothing where it is not open.
std::optional<Held> Opened(int fd) {
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int code = errno;
    close(fd);
    errno = code;
    return std::nullopt;
  }
  return Held(fd, info);
}

Held OpenedOrFail(int fd, const Shown& shown) {
  std::optional<Held> held = Opened(fd);
  if (!held) FailOpen(errno, shown);
  return std::move(*held);
}

// The entry itself, never what a link names; nothing where there is none.
std::optional<Held> Look(const Held& folder, const std::string& name, const Shown& shown) {
  std::optional<Held> entry =
      Opened(openat(folder.Fd(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!entry && errno != ENOENT) FailOpen(errno, shown);
  return entry;
}

std::string ReadLink(const Held& link, const Shown& shown) {
  std::string target(static_cast<std::size_t>(link.Info().st_size) + 1, '\0');
  const ssize_t length = readlinkat(link.Fd(), "", target.data(), target.size());
  if (length < 0) FailOpen(errno, shown);
  // A link rewritten longer since it was looked at is refused, not cut short.
  if (static_cast<std::size_t>(length) >= target.size() || length == 0) {
    Fail(BanListProblem::kLinkRefused, ENOENT, shown);
  }
  target.resize(static_cast<std::size_t>(length));
  return target;
}

Place StepFollowing(Held folder, const std::string& name, const Shown& shown, int& links_left);

// Walks a path from `start`, every link in it followed under the rule; a
// name that is missing fails with ENOENT.
Place Walk(Held start, std::string_view path, const Shown& shown, int& links_left) {
  const struct stat rule = start.Info();
  Place place{.folder = Held(), .name = ".", .entry = std::move(start), .rule = rule};
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string name(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (name.empty() || name == ".") continue;
    if (!S_ISDIR(place.entry.Info().st_mode)) FailOpen(ENOTDIR, shown);
    place = StepFollowing(std::move(place.entry), name, shown, links_left);
  }
  return place;
}

// The place a link leads to, reported under the link's own name: a link to
// nothing is refused too, since following it would create a file elsewhere.
Place Follow(const Held& folder, const Held& link, const Shown& shown, int& links_left) {
  if (--links_left < 0) FailOpen(ELOOP, shown);
  const std::string target = ReadLink(link, shown);
  Held start = OpenedOrFail(target.starts_with('/') ? open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                                                    : fcntl(folder.Fd(), F_DUPFD_CLOEXEC, 0),
                            shown);
  Place place;
  try {
    place = Walk(std::move(start), target, shown, links_left);
  } catch (const BanListError& error) {
    if (error.Code() == ENOENT) Fail(BanListProblem::kLinkRefused, ENOENT, shown);
    throw;
  }
  if (!MayStep(link.Info(), place.entry.Info())) Fail(BanListProblem::kLinkRefused, EPERM, shown);
  place.rule = link.Info();
  return place;
}

Place Reached(Held folder, const std::string& name, Held entry, const Shown& shown,
              int& links_left) {
  const bool link = S_ISLNK(entry.Info().st_mode);
  if (!MayStep(folder.Info(), entry.Info())) {
    Fail(link ? BanListProblem::kLinkRefused : BanListProblem::kOwnerRefused, EPERM, shown);
  }
  if (link) return Follow(folder, entry, shown, links_left);
  const struct stat rule = folder.Info();
  return {.folder = std::move(folder), .name = name, .entry = std::move(entry), .rule = rule};
}

Place StepFollowing(Held folder, const std::string& name, const Shown& shown, int& links_left) {
  std::optional<Held> entry = Look(folder, name, shown);
  if (!entry) FailOpen(ENOENT, shown);
  return Reached(std::move(folder), name, std::move(*entry), shown, links_left);
}

// A folder given whose way holds no link at all is opened as it is, in one
// call; otherwise, or where the system lacks the call, it is walked.
std::optional<Held> OpenedWithoutLinks(const std::string& folder) {
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  return Opened(static_cast<int>(syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how)));
}

}  // namespace

Held::~Held() {
  if (fd_ >= 0) close(fd_);
}

Held::Held(Held&& other) noexcept : fd_(std::exchange(other.fd_, -1)), info_(other.info_) {}

Held& Held::operator=(Held&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    info_ = other.info_;
  }
  return *this;
}

bool MayStep(const struct stat& from, const struct stat& to) {
  return from.st_uid == 0 || from.st_uid == to.st_uid;
}

Held StartFolder(const std::string* folder, const Shown& shown) {
  if (folder == nullptr) return OpenedOrFail(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC), shown);
  if (std::optional<Held> held = OpenedWithoutLinks(*folder)) return std::move(*held);
  if (errno != ELOOP && errno != ENOSYS && errno != EPERM) FailOpen(errno, shown);
  const bool from_root = folder->starts_with('/');
  Held start = OpenedOrFail(open(from_root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC), shown);
  int links_left = kMostLinksFollowed;
  Place place = Walk(std::move(start), *folder, shown, links_left);
  if (!S_ISDIR(place.entry.Info().st_mode)) FailOpen(ENOTDIR, shown);
  return std::move(place.entry);
}

std::optional<Place> Step(Held& folder, std::string_view name, const Shown& shown) {
  const std::string spelled(name);
  std::optional<Held> entry = Look(folder, spelled, shown);
  if (!entry) return std::nullopt;
  int links_left = kMostLinksFollowed;
  return Reached(std::move(folder), spelled, std::move(*entry), shown, links_left);
}

}  // namespace quorvel
