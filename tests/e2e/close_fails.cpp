// Loaded by LD_PRELOAD: close() of the ban list closes it, then reports the
// error number in QUORVEL_CLOSE_ERROR, as a network file system or a quota
// reports at the close a write it could not keep.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kListEnding = "/fps/server/ipBanList.CS";

bool IsTheList(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  char target[4096];
  const ssize_t length = readlink(link.c_str(), target, sizeof target);
  return length > 0 &&
         std::string_view(target, static_cast<std::size_t>(length)).ends_with(kListEnding);
}

}  // namespace

extern "C" int close(int fd) {  // NOLINT(readability-identifier-naming): the call it stands in for
  using Close = int (*)(int);
  static const auto real_close = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "close"));
  const bool fails = IsTheList(fd);
  const int closed = real_close(fd);
  if (!fails || closed != 0) return closed;
  const char* error = std::getenv("QUORVEL_CLOSE_ERROR");
  errno = error != nullptr ? static_cast<int>(std::strtol(error, nullptr, 10)) : EIO;
  return -1;
}
