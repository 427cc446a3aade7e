#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "ban_list.h"
#include "write_all.h"

namespace quorvel {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string Join(const std::string& folder, std::string_view name) {
  return folder.empty() ? std::string(name) : folder + '/' + std::string(name);
}

bool EntryExists(int base, const std::string& path) {
  struct stat info {};
  return fstatat(base, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// The game matches names without regard to letter case and saves its list as
// "ipBanList.cs", so an entry differing only in case is the one it reads. An
// exact name wins; among case variants the byte-wise smallest, so every run
// picks the same one. Only the folder listing is read, never a file.
std::string ResolveEntry(int base, const std::string& folder, std::string_view name) {
  std::string exact = Join(folder, name);
  if (EntryExists(base, exact)) return exact;
  const int listing = openat(base, folder.empty() ? "." : folder.c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (listing < 0) return exact;  // the open of the list then says what is wrong
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(listing), &closedir);
  if (!dir) {
    close(listing);
    return exact;
  }
  std::optional<std::string> chosen;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view candidate = static_cast<const char*>(entry->d_name);
    if (EqualIgnoringAsciiCase(candidate, name) && (!chosen || candidate < *chosen)) {
      chosen = candidate;
    }
  }
  return chosen ? Join(folder, *chosen) : exact;
}

std::string ResolveBanListPath(int base) {
  std::string resolved;
  std::string_view rest = kBanListPath;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    resolved = ResolveEntry(base, resolved, rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  return resolved;
}

// The name shown for a path below the game folder (the working directory
// where none is given): absolute, without the "." of a folder given as such.
// Below an empty name, which is no folder, the path stays as it is.
std::string FullPath(const FolderName* folder, const std::string& relative) {
  if (folder != nullptr && folder->empty()) return relative;
  std::filesystem::path full = relative;
  if (folder != nullptr) full = std::filesystem::path(*folder) / full;
  if (full.is_relative()) {
    std::error_code ignored;
    const std::filesystem::path cwd = std::filesystem::current_path(ignored);
    if (!cwd.empty()) full = cwd / full;
  }
  return full.lexically_normal().string();
}

[[noreturn]] void Fail(BanListProblem problem, int code, const std::string& full_path) {
  throw BanListError(problem, code, std::system_category().message(code), full_path);
}

// The game folder, held by a handle so that every name is looked up below it
// and no working directory has to change. The working directory itself needs
// no handle.
class GameFolder {
 public:
  explicit GameFolder(const FolderName* folder)
      : fd_(folder == nullptr ? AT_FDCWD : open(folder->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
        error_(fd_ < 0 && fd_ != AT_FDCWD ? errno : 0) {}
  ~GameFolder() {
    if (fd_ >= 0) close(fd_);
  }
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;
  GameFolder(GameFolder&&) = delete;
  GameFolder& operator=(GameFolder&&) = delete;

  [[nodiscard]] int Fd() const noexcept { return fd_; }
  [[nodiscard]] int Error() const noexcept { return error_; }

 private:
  int fd_;
  int error_;
};

// Without a reader, opening a FIFO would wait for one and freeze the window;
// without blocking it fails at once (ENXIO). What opens is then written in
// blocking mode, as any file or device always was.
int OpenList(int base, const std::string& path) {
  const int fd = openat(base, path.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return fd;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const int code = errno;
    close(fd);
    errno = code;
    return -1;
  }
  return fd;
}

}  // namespace

BanListProblem ProblemOfOpenError(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR:
      return BanListProblem::kFolderMissing;
    case ENOSPC:
    case EDQUOT:
    case EIO:
      return BanListProblem::kWriteFailed;
    default:
      return BanListProblem::kNotWritable;
  }
}

namespace {

// Below the folder named, or the working directory where none is.
std::string ClearBanListBelow(const FolderName* folder) {
  const GameFolder game(folder);
  if (game.Error() != 0) {
    Fail(ProblemOfOpenError(game.Error()), game.Error(),
         FullPath(folder, std::string(kBanListPath)));
  }
  const std::string path = ResolveBanListPath(game.Fd());
  std::string full_path = FullPath(folder, path);
  const int fd = OpenList(game.Fd(), path);
  if (fd < 0) {
    const int code = errno;
    Fail(ProblemOfOpenError(code), code, full_path);
  }
  const int write_error = WriteAll(
      [fd](const char* data, std::size_t size) { return write(fd, data, size); }, kBanListContent);
  // Linux releases the descriptor even when close reports an error, so it is
  // never retried; a late write error shows up here.
  const int close_error = close(fd) == 0 ? 0 : errno;
  if (write_error != 0) Fail(BanListProblem::kWriteFailed, write_error, full_path);
  if (close_error != 0) Fail(BanListProblem::kWriteFailed, close_error, full_path);
  return full_path;
}

}  // namespace

void ClearBanList() { ClearBanListBelow(nullptr); }

bool IsGameFolder(const FolderName& folder) {
  if (folder.empty()) return false;
  const GameFolder game(&folder);
  if (game.Error() != 0) return false;
  const std::string list = ResolveBanListPath(game.Fd());
  struct stat info {};
  return fstatat(game.Fd(), list.substr(0, list.rfind('/')).c_str(), &info, 0) == 0 &&
         S_ISDIR(info.st_mode);
}

std::string ClearBanList(const FolderName& folder) { return ClearBanListBelow(&folder); }

}  // namespace quorvel
