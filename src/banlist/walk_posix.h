// Paths are resolved one name at a time, each folder kept open as an O_PATH
// descriptor, so that a name planted by another user cannot steer a run (a
// run by root above all) to a file nobody checked. Every link met is checked,
// one link budget covers every path a Walk resolves, and a failure comes back
// as plain WalkFailure data.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "identity_posix.h"

namespace quorvel {

// An O_PATH descriptor, its fstat() result from when it was opened, and the
// user whose file-system identity a run uses in it. For a run by root, that is
// the owner of the first entry on the path that root does not own.
class Held {
 public:
  Held() = default;
  Held(int fd, const struct stat& info, uid_t acting) : fd_(fd), info_(info), acting_(acting) {}
  ~Held();
  Held(Held&& other) noexcept;
  Held& operator=(Held&& other) noexcept;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  [[nodiscard]] int Fd() const noexcept { return fd_; }
  [[nodiscard]] const struct stat& Info() const noexcept { return info_; }
  [[nodiscard]] uid_t Acting() const noexcept { return acting_; }
  [[nodiscard]] bool IsFolder() const noexcept { return S_ISDIR(info_.st_mode); }
  [[nodiscard]] Held Duplicate() const;
  // The same descriptor, not closed when the copy is destroyed: a walk starts
  // from a folder its caller keeps open without a system call to duplicate it.
  [[nodiscard]] Held Borrowed() const;
  [[nodiscard]] bool Owned() const noexcept { return owned_; }
  void SetActing(uid_t acting) noexcept { acting_ = acting; }

 private:
  int fd_ = -1;
  struct stat info_ = {};
  uid_t acting_ = 0;
  bool owned_ = true;
};

// Whether the folder's group or others may write it (S_IWGRP, S_IWOTH). Any
// of them could have put a name there, so no link in it is followed and no
// file with a second name in it is written.
bool OthersMayWrite(const struct stat& folder);

// Where a resolution ended: the folder that contains the last name, that
// name, and the entry itself (never a link), or no entry where nothing has the
// name. The folder may be the caller's start, valid while the caller keeps
// that open.
struct Place {
  Held folder;
  std::string name;
  std::optional<Held> entry;
};

enum class WalkError {
  kMissing,       // a name on the path is missing
  kNotAFolder,    // a name on the path is no folder
  kLinkRefused,   // a link that Walk does not follow
  kTooManyLinks,  // more links than one walk follows
  kSystem,        // the system refused a step: `code` says why
};

// A failed resolution: why, the system's errno, the path as far as it went,
// and for a refused link its owner, its target's (none: it leads nowhere)
// and whether OthersMayWrite() is true for its folder.
struct WalkFailure {
  WalkError error;
  int code = 0;
  std::string at;
  uid_t link_owner = 0;
  std::optional<uid_t> target_owner;
  bool shared_folder = false;
};

using Resolved = std::variant<Place, WalkFailure>;

// Resolves paths one name at a time; in each folder `identity` works as the
// user ActingIn() picks. A link is followed only from a folder for which
// OthersMayWrite() is false, and only to an entry the link's owner owns,
// unless root owns the link. A link that leads nowhere is refused.
class Walk {
 public:
  explicit Walk(Identity& identity) : identity_(identity) {}

  // The place of the last name of `path` below `start`; `shown` is the path a
  // report names `start` by.
  Resolved Resolve(const Held& start, std::string_view path, const std::string& shown);

  // The folder `path` names: from the root where it is absolute, else from
  // the working directory.
  std::variant<Held, WalkFailure> OpenFolder(const std::string& path);

 private:
  [[nodiscard]] uid_t ActingIn(const struct stat& folder, uid_t before) const;
  std::optional<Held> Look(const Held& folder, const std::string& name);
  std::optional<Held> OpenStart(const char* path, uid_t before);

  Identity& identity_;
  int links_left_ = kMostLinksFollowed;

  // The most links followed over all of this walk's resolutions together,
  // the game folder's and every name below it: one budget for the whole run.
  static constexpr int kMostLinksFollowed = 40;
};

}  // namespace quorvel
