#include "walk_posix.h"

#include <fcntl.h>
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

[[noreturn]] void Fail(BanListProblem problem, int code, const std::string& shown) {
  throw BanListError(problem, code, std::system_category().message(code), shown);
}

[[noreturn]] void FailOpen(int code, const std::string& shown) {
  Fail(ProblemOfOpenError(code), code, shown);
}

Held Opened(int fd, const std::string& shown) {
  if (fd < 0) FailOpen(errno, shown);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int code = errno;
    close(fd);
    FailOpen(code, shown);
  }
  return {fd, info};
}

Held Look(int folder, const char* name, const std::string& shown) {
  return Opened(openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC), shown);
}

Held Again(const Held& held, const std::string& shown) {
  return Opened(fcntl(held.Fd(), F_DUPFD_CLOEXEC, 0), shown);
}

std::string ReadLink(const Held& link, const std::string& shown) {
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

// Calls `step` with each name of a slash-separated path; "." and empty names
// change nothing.
template <typename Visit>
void EachName(std::string_view path, Visit visit) {
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (!name.empty() && name != ".") visit(name);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
}

Place StepFollowing(const Held& folder, std::string_view name, const std::string& shown,
                    int& links_left);

// Walks a path from `start`, every link in it followed under the rule.
Place Walk(Held start, std::string_view path, const std::string& shown, int& links_left) {
  Place place{.folder = Held(), .name = ".", .entry = std::move(start)};
  EachName(path, [&](std::string_view name) {
    if (!S_ISDIR(place.entry.Info().st_mode)) FailOpen(ENOTDIR, shown);
    Place next = StepFollowing(place.entry, name, shown, links_left);
    place = std::move(next);
  });
  return place;
}

// The place a link leads to, reported under the link's own name: a link to
// nothing is refused too, since following it would create a file elsewhere.
Place Follow(const Held& folder, const Held& link, const std::string& shown, int& links_left) {
  if (--links_left < 0) FailOpen(ELOOP, shown);
  const std::string target = ReadLink(link, shown);
  Held start = target.starts_with('/') ? Opened(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), shown)
                                       : Again(folder, shown);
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

Place StepFollowing(const Held& folder, std::string_view name, const std::string& shown,
                    int& links_left) {
  const std::string spelled(name);
  Held entry = Look(folder.Fd(), spelled.c_str(), shown);
  const bool link = S_ISLNK(entry.Info().st_mode);
  if (!MayStep(folder.Info(), entry.Info())) {
    Fail(link ? BanListProblem::kLinkRefused : BanListProblem::kOwnerRefused, EPERM, shown);
  }
  if (link) return Follow(folder, entry, shown, links_left);
  return {.folder = Again(folder, shown),
          .name = spelled,
          .entry = std::move(entry),
          .rule = folder.Info()};
}

}  // namespace

Held::~Held() {
  if (fd_ >= 0) close(fd_);
}

Held::Held(Held&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), info_(other.info_) {}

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

Held StartFolder(const std::string* folder, const std::string& shown) {
  const bool from_root = folder != nullptr && folder->starts_with('/');
  Held start =
      Opened(open(from_root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC), shown);
  if (folder == nullptr) return start;
  int links_left = kMostLinksFollowed;
  Place place = Walk(std::move(start), *folder, shown, links_left);
  if (!S_ISDIR(place.entry.Info().st_mode)) FailOpen(ENOTDIR, shown);
  return std::move(place.entry);
}

Place Step(const Held& folder, std::string_view name, const std::string& shown) {
  int links_left = kMostLinksFollowed;
  return StepFollowing(folder, name, shown, links_left);
}

}  // namespace quorvel
