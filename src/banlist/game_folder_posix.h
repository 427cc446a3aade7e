// The launcher and its folder chooser open a game folder before any reset.
// They resolve it by the walk a reset takes and keep it open as an O_PATH
// descriptor, so that the folder entered is the folder checked.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

namespace quorvel {

// A game folder reached by the walk: an O_PATH descriptor, and its full path
// as a report shows it, without a trailing slash (the name a shell gives it).
class OpenedFolder {
 public:
  OpenedFolder(int fd, std::string path, uid_t acting)
      : fd_(fd), path_(std::move(path)), acting_(acting) {}
  ~OpenedFolder();
  OpenedFolder(OpenedFolder&& other) noexcept;
  OpenedFolder& operator=(OpenedFolder&& other) = delete;
  OpenedFolder(const OpenedFolder&) = delete;
  OpenedFolder& operator=(const OpenedFolder&) = delete;

  [[nodiscard]] int Fd() const noexcept { return fd_; }
  [[nodiscard]] const std::string& Path() const noexcept { return path_; }

  // Whether fps/server is below it, names matched ignoring letter case as a
  // reset matches them.
  [[nodiscard]] bool HoldsServerFolder() const;

 private:
  int fd_;
  std::string path_;
  uid_t acting_;  // whose identity a run by root works in it with
};

// Opens `folder` as a reset below it would: relative to the working
// directory, which a run by root knows only by a PWD that names it. Throws
// BanListError: kGameFolderMissing, a refusal, or kWorkingFolderUnknown.
OpenedFolder OpenGameFolder(const std::string& folder);

}  // namespace quorvel
