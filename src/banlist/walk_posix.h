// Names below a game folder are resolved one step at a time, each step held
// as a descriptor, so that a name planted by another user cannot steer a run
// (root's above all) to a file nobody checked. One loop, one link budget for
// every path a walk resolves, the rule checked at each step, a plain error.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "identity_posix.h"

namespace quorvel {

// An O_PATH descriptor, what fstat said of it when it was opened, and the
// user whose file-system identity works in it (a folder's own, for root).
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
  // The same descriptor, left open when this one goes: a walk starts from a
  // folder its caller holds without a system call to copy it.
  [[nodiscard]] Held Borrowed() const;
  [[nodiscard]] bool Owned() const noexcept { return owned_; }
  void SetActing(uid_t acting) noexcept { acting_ = acting; }

 private:
  int fd_ = -1;
  struct stat info_ = {};
  uid_t acting_ = 0;
  bool owned_ = true;
};

// A folder that others than its owner may write: any of them could have put
// a name there, so it is trusted no further than they are.
bool OthersMayWrite(const struct stat& folder);

// Where a resolution ended: the folder holding the last name (which may be
// the start, valid while the caller holds it), that name, and the entry itself
// (never a link), or no entry where nothing has the name.
struct Place {
  Held folder;
  std::string name;
  std::optional<Held> entry;
};

enum class WalkError {
  kMissing,       // a name on the way is missing
  kNotAFolder,    // a name on the way is no folder
  kLinkRefused,   // a link the rule does not follow
  kTooManyLinks,  // more links than one walk follows
  kSystem,        // the system refused a step: `code` says why
};

// A failed resolution: why, the system's errno, the path as far as it went,
// and for a refused link its owner, its target's (none: it leads nowhere)
// and whether its folder is shared.
struct WalkFailure {
  WalkError error;
  int code = 0;
  std::string at;
  uid_t link_owner = 0;
  std::optional<uid_t> target_owner;
  bool shared_folder = false;
};

using Resolved = std::variant<Place, WalkFailure>;

// Resolves a path of names from `start` with `identity` acting as the rule
// says at each folder. A link is followed only from a folder that no one but
// its owner may write, and only where its own owner (or root) owns what it
// leads to; a link that leads nowhere is refused. `shown` is the path as a
// report names `start`. Where `start` is null the path is absolute or
// relative to the working directory.
class Walk {
 public:
  explicit Walk(Identity& identity) : identity_(identity) {}

  // The place of the last name of `path` below `start`.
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
