#include "identity_posix.h"

#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace quorvel {
namespace {

// The group of a user the system has no account for: it gets no group's rights.
constexpr gid_t kNoGroup = 65534;

// The system call itself, not glibc's setgroups(), which changes every
// thread's groups: only the thread that clears the list changes identity.
int SetThreadGroups(const std::vector<gid_t>& groups) {
  return syscall(SYS_setgroups, groups.size(), groups.data()) == 0 ? 0 : errno;
}

// setfsuid() and setfsgid() report no error; asking again with an id that
// is never valid returns the one in force.
bool HasFileSystemIds(uid_t uid, gid_t gid) {
  return setfsuid(static_cast<uid_t>(-1)) == static_cast<int>(uid) &&
         setfsgid(static_cast<gid_t>(-1)) == static_cast<int>(gid);
}

}  // namespace

Identity::Identity() : privileged_(geteuid() == 0), caller_(geteuid()) {
  if (!privileged_) return;
  const int count = getgroups(0, nullptr);
  own_groups_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
  if (count > 0 && getgroups(count, own_groups_.data()) != count) own_groups_.clear();
}

Identity::~Identity() { ActAs(0); }

const Identity::Account& Identity::AccountOf(uid_t uid) {
  if (const auto found = accounts_.find(uid); found != accounts_.end()) return found->second;
  Account account{.group = kNoGroup, .groups = {}};
  passwd entry{};
  passwd* result = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr) {
    account.group = entry.pw_gid;
    int count = 64;
    account.groups.resize(static_cast<std::size_t>(count));
    if (getgrouplist(entry.pw_name, entry.pw_gid, account.groups.data(), &count) < 0) {
      account.groups.resize(static_cast<std::size_t>(count));
      getgrouplist(entry.pw_name, entry.pw_gid, account.groups.data(), &count);
    }
    account.groups.resize(static_cast<std::size_t>(count));
  }
  return accounts_.emplace(uid, std::move(account)).first->second;
}

int Identity::ActAs(uid_t uid) {
  if (!privileged_ || uid == acting_) return 0;
  const bool root = uid == 0;
  const Account* account = root ? nullptr : &AccountOf(uid);
  const gid_t group = root ? getegid() : account->group;
  if (const int code = SetThreadGroups(root ? own_groups_ : account->groups); code != 0) {
    return code;
  }
  setfsgid(group);
  setfsuid(uid);
  acting_ = uid;
  if (!HasFileSystemIds(uid, group)) return EPERM;
  return 0;
}

}  // namespace quorvel
