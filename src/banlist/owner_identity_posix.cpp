#include "owner_identity_posix.h"

#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "ban_list.h"

namespace quorvel {
namespace {

// The system call itself, not glibc's setgroups(), which changes every
// thread's groups: only the thread that clears the list acts as the owner.
int SetThreadGroups(const std::vector<gid_t>& groups) {
  return static_cast<int>(syscall(SYS_setgroups, groups.size(), groups.data()));
}

// setfsuid() and setfsgid() report no error; asking again with an id that
// is never valid returns the one in force.
bool HasFileSystemIds(uid_t uid, gid_t gid) {
  return setfsuid(static_cast<uid_t>(-1)) == static_cast<int>(uid) &&
         setfsgid(static_cast<gid_t>(-1)) == static_cast<int>(gid);
}

[[noreturn]] void Fail(int code, const std::function<std::string()>& shown) {
  throw BanListError(BanListProblem::kNotWritable, code, std::system_category().message(code),
                     shown());
}

}  // namespace

OwnerIdentity::OwnerIdentity(const struct stat& folder, const std::function<std::string()>& shown) {
  if (geteuid() != 0 || folder.st_uid == 0) return;
  const int count = getgroups(0, nullptr);
  groups_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
  if (count < 0 || getgroups(count, groups_.data()) != count) Fail(errno, shown);
  if (SetThreadGroups({}) != 0) Fail(errno, shown);
  setfsgid(folder.st_gid);
  setfsuid(folder.st_uid);
  if (!HasFileSystemIds(folder.st_uid, folder.st_gid)) {
    GiveBack();
    Fail(EPERM, shown);
  }
  taken_ = true;
}

OwnerIdentity::~OwnerIdentity() {
  if (taken_) GiveBack();
}

void OwnerIdentity::GiveBack() const {
  setfsuid(geteuid());
  setfsgid(getegid());
  SetThreadGroups(groups_);
}

}  // namespace quorvel
