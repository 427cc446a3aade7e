// Names below a game folder are looked up one step at a time, each step held
// as a descriptor, so that a link planted by another user cannot steer a run
// (root's above all) to a file nobody checked.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// An O_PATH descriptor and what fstat said of it when it was opened.
class Held {
 public:
  Held() = default;
  Held(int fd, const struct stat& info) : fd_(fd), info_(info) {}
  ~Held();
  Held(Held&& other) noexcept;
  Held& operator=(Held&& other) noexcept;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  [[nodiscard]] int Fd() const noexcept { return fd_; }
  [[nodiscard]] const struct stat& Info() const noexcept { return info_; }

 private:
  int fd_ = -1;
  struct stat info_ {};
};

// An entry that is no link, with the folder that holds it under `name`, and
// whose files it may be: the folder's, or the link's that led to it.
struct Place {
  Held folder;
  std::string name;
  Held entry;
  struct stat rule {};
};

// The name a report gives, made only when there is one to give.
using Shown = std::function<std::string()>;

// From a folder not owned by root, a step may only reach what that folder's
// owner owns; a link, only what the link's owner owns. Root's own folders and
// links lead anywhere, as the system's own tree needs.
bool MayStep(const struct stat& from, const struct stat& to);

// The folder a run starts in: the working directory (`folder` null), or the
// folder named. Throws BanListError.
Held StartFolder(const std::string* folder, const Shown& shown);

// The entry `name` in `folder`, any link followed under MayStep's rule;
// nothing, and `folder` kept, where no entry has that name. Otherwise
// `folder` passes into the place, or goes where a link led elsewhere.
// Throws BanListError.
std::optional<Place> Step(Held& folder, std::string_view name, const Shown& shown);

}  // namespace quorvel
