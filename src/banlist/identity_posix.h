// A run by root works in each folder with the file-system identity of the
// user who owns the path there (see Walk::ActingIn), so that what it creates
// belongs to the game's user and the kernel's own permission checks apply to
// every name that user could have planted.
#pragma once

#include <sys/types.h>

#include <map>
#include <vector>

namespace quorvel {

// The file-system identity of this thread: root's own, or a user's with the
// groups a login gives that user, never root's. Gives root's back when it
// goes. A run by anyone else keeps its own identity throughout.
class Identity {
 public:
  Identity();
  ~Identity();
  Identity(const Identity&) = delete;
  Identity& operator=(const Identity&) = delete;
  Identity(Identity&&) = delete;
  Identity& operator=(Identity&&) = delete;

  [[nodiscard]] bool Privileged() const noexcept { return privileged_; }
  [[nodiscard]] uid_t Caller() const noexcept { return caller_; }

  // Works as `uid` from here on (root's own for 0); 0, or the errno of a
  // change that could not be made or confirmed. Nothing where not privileged.
  int ActAs(uid_t uid);

 private:
  struct Account {
    gid_t group;
    std::vector<gid_t> groups;
  };
  const Account& AccountOf(uid_t uid);

  bool privileged_;
  uid_t caller_;
  uid_t acting_ = 0;
  std::vector<gid_t> own_groups_;
  std::map<uid_t, Account> accounts_;
};

}  // namespace quorvel
