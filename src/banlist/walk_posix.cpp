#include "walk_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

constexpr int kLookFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// What an O_PATH descriptor is open on; nothing, with errno, where it is not.
std::optional<Held> Opened(int fd) {
  if (fd < 0) return std::nullopt;
  struct stat info = {};
  if (fstat(fd, &info) != 0) {
    const int code = errno;
    close(fd);
    errno = code;
    return std::nullopt;
  }
  return Held(fd, info, 0);
}

// Takes the next name off the front of `path`. The separator after it stays,
// so that a link's target put in front stays apart from the names after it.
std::string NextName(std::string& path) {
  const std::size_t start = path.find_first_not_of('/');
  if (start == std::string::npos) {
    path.clear();
    return {};
  }
  const std::size_t end = path.find('/', start);
  std::string name = path.substr(start, end - start);
  path.erase(0, end == std::string::npos ? path.size() : end);
  return name;
}

// A link's target without trailing separators, so that the walk can tell
// where it ends: a trailing one would be left over once the target is used up.
std::string TargetPath(std::string target) {
  while (target.size() > 1 && target.ends_with('/')) target.pop_back();
  return target;
}

std::string Joined(const std::string& path, const std::string& name) {
  if (path.empty()) return name;
  return path.ends_with('/') ? path + name : path + '/' + name;
}

// A link whose target is still being walked: it ends where the names still to
// go are `left` long again.
struct PendingLink {
  std::size_t left;
  uid_t owner;
};

WalkFailure Refused(const std::string& at, uid_t owner, std::optional<uid_t> target, bool shared) {
  return {.error = WalkError::kLinkRefused,
          .code = 0,
          .at = at,
          .link_owner = owner,
          .target_owner = target,
          .shared_folder = shared};
}

WalkFailure Failed(WalkError error, int code, const std::string& at) {
  return {.error = error,
          .code = code,
          .at = at,
          .link_owner = 0,
          .target_owner = std::nullopt,
          .shared_folder = false};
}

}  // namespace

Held::~Held() {
  if (fd_ >= 0 && owned_) close(fd_);
}

Held::Held(Held&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      info_(other.info_),
      acting_(other.acting_),
      owned_(other.owned_) {}

Held& Held::operator=(Held&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0 && owned_) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    info_ = other.info_;
    acting_ = other.acting_;
    owned_ = other.owned_;
  }
  return *this;
}

Held Held::Borrowed() const {
  Held borrowed(fd_, info_, acting_);
  borrowed.owned_ = false;
  return borrowed;
}

Held Held::Duplicate() const {
  return {fd_ < 0 ? -1 : fcntl(fd_, F_DUPFD_CLOEXEC, 0), info_, acting_};
}

bool OthersMayWrite(const struct stat& folder) {
  return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

uid_t Walk::ActingIn(const struct stat& folder, uid_t before) const {
  if (!identity_.Privileged()) return identity_.Caller();
  return before != 0 ? before : folder.st_uid;
}

// Opens the entry itself, never what a link names, as the user the folder's
// Acting() gives.
std::optional<Held> Walk::Look(const Held& folder, const std::string& name) {
  if (const int code = identity_.ActAs(folder.Acting()); code != 0) {
    errno = code;
    return std::nullopt;
  }
  std::optional<Held> entry = Opened(openat(folder.Fd(), name.c_str(), kLookFlags));
  if (entry) entry->SetActing(ActingIn(entry->Info(), folder.Acting()));
  return entry;
}

std::optional<Held> Walk::OpenStart(const char* path, uid_t before) {
  if (const int code = identity_.ActAs(before); code != 0) {
    errno = code;
    return std::nullopt;
  }
  std::optional<Held> start = Opened(open(path, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (start) start->SetActing(ActingIn(start->Info(), before));
  return start;
}

Resolved Walk::Resolve(const Held& start, std::string_view path, const std::string& shown) {
  std::string todo(path);
  std::string at = shown;
  std::vector<PendingLink> links;
  Held folder;
  std::string name = ".";
  std::optional<Held> entry = start.Borrowed();
  for (;;) {
    // A link is checked once its whole target is resolved, by the entry reached.
    while (!links.empty() && todo.size() == links.back().left) {
      const uid_t owner = links.back().owner;
      if (!entry) return Refused(at, owner, std::nullopt, false);
      if (owner != 0 && owner != entry->Info().st_uid) {
        return Refused(at, owner, entry->Info().st_uid, false);
      }
      links.pop_back();
    }
    if (todo.find_first_not_of('/') == std::string::npos) break;
    const std::string next = NextName(todo);
    if (next == ".") continue;
    if (!entry && !links.empty()) return Refused(at, links.back().owner, std::nullopt, false);
    if (!entry) return Failed(WalkError::kMissing, ENOENT, at);
    if (!entry->IsFolder()) return Failed(WalkError::kNotAFolder, ENOTDIR, at);
    folder = std::move(*entry);
    entry = Look(folder, next);
    if (links.empty()) at = Joined(at, next);
    name = next;
    if (!entry) {
      if (errno != ENOENT) return Failed(WalkError::kSystem, errno, at);
      continue;
    }
    if (!S_ISLNK(entry->Info().st_mode)) continue;
    const uid_t owner = entry->Info().st_uid;
    if (OthersMayWrite(folder.Info())) return Refused(at, owner, std::nullopt, true);
    if (--links_left_ < 0) return Failed(WalkError::kTooManyLinks, ELOOP, at);
    std::string target(static_cast<std::size_t>(entry->Info().st_size) + 1, '\0');
    const ssize_t length = readlinkat(entry->Fd(), "", target.data(), target.size());
    if (length < 0) return Failed(WalkError::kSystem, errno, at);
    // A link rewritten longer since it was looked at is refused, not cut short.
    if (length == 0 || static_cast<std::size_t>(length) >= target.size()) {
      return Refused(at, owner, std::nullopt, false);
    }
    target = TargetPath(target.substr(0, static_cast<std::size_t>(length)));
    links.push_back({.left = todo.size(), .owner = owner});
    entry =
        target.starts_with('/') ? OpenStart("/", folder.Acting()) : std::exchange(folder, Held());
    if (!entry) return Failed(WalkError::kSystem, errno, at);
    if (target != "/") todo.insert(0, target);
  }
  // An entry that is still the caller's start is returned as a duplicate, so it
  // outlives the start. The folder may be the start itself, which the caller
  // keeps open while it uses the place.
  if (entry && !entry->Owned()) entry = entry->Duplicate();
  return Place{.folder = std::move(folder), .name = name, .entry = std::move(entry)};
}

std::variant<Held, WalkFailure> Walk::OpenFolder(const std::string& path) {
  const bool absolute = path.starts_with('/');
  const uid_t caller = identity_.Privileged() ? 0 : identity_.Caller();
  std::optional<Held> start = OpenStart(absolute ? "/" : ".", caller);
  if (!start) return Failed(WalkError::kSystem, errno, path);
  Resolved resolved = Resolve(*start, path, absolute ? "/" : "");
  if (auto* failure = std::get_if<WalkFailure>(&resolved)) return std::move(*failure);
  auto& place = std::get<Place>(resolved);
  if (!place.entry) return Failed(WalkError::kMissing, ENOENT, path);
  if (!place.entry->IsFolder()) return Failed(WalkError::kNotAFolder, ENOTDIR, path);
  return std::move(*place.entry);
}

}  // namespace quorvel
