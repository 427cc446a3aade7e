// A run by root on a folder another user owns does its file work as that
// user, so what it creates belongs to the game's user and the kernel's own
// permission checks apply to every name that user could have planted.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace quorvel {

// Takes the file-system identity of the folder's owner while it lives, on
// this thread only, and gives root's back when it goes. Does nothing unless
// this process runs as root and another user owns the folder.
class OwnerIdentity {
 public:
  // Throws BanListError for `shown` where the identity cannot be taken.
  OwnerIdentity(const struct stat& folder, const std::function<std::string()>& shown);
  ~OwnerIdentity();
  OwnerIdentity(const OwnerIdentity&) = delete;
  OwnerIdentity& operator=(const OwnerIdentity&) = delete;
  OwnerIdentity(OwnerIdentity&&) = delete;
  OwnerIdentity& operator=(OwnerIdentity&&) = delete;

 private:
  void GiveBack() const;

  bool taken_ = false;
  std::vector<gid_t> groups_;
};

}  // namespace quorvel
