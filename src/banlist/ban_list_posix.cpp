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

bool EntryExists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// The game matches names without regard to letter case and saves its list as
// "ipBanList.cs", so an entry differing only in case is the one it reads. An
// exact name wins; among case variants the byte-wise smallest, so every run
// picks the same one. Only the folder listing is read, never a file.
std::string ResolveEntry(const std::string& folder, std::string_view name) {
  std::string exact = Join(folder, name);
  if (EntryExists(exact)) return exact;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                                &closedir);
  if (!dir) return exact;  // the open of the list then says what is wrong
  std::optional<std::string> chosen;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view candidate = static_cast<const char*>(entry->d_name);
    if (EqualIgnoringAsciiCase(candidate, name) && (!chosen || candidate < *chosen)) {
      chosen = candidate;
    }
  }
  return chosen ? Join(folder, *chosen) : exact;
}

std::string ResolveBanListPath() {
  std::string resolved;
  std::string_view rest = kBanListPath;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    resolved = ResolveEntry(resolved, rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  return resolved;
}

std::string FullPath(const std::string& relative) {
  std::error_code ignored;
  const std::filesystem::path cwd = std::filesystem::current_path(ignored);
  return cwd.empty() ? relative : (cwd / relative).string();
}

[[noreturn]] void Fail(BanListProblem problem, int code, const std::string& path) {
  throw BanListError(problem, code, std::system_category().message(code), FullPath(path));
}

// Without a reader, opening a FIFO would wait for one and freeze the window;
// without blocking it fails at once (ENXIO). What opens is then written in
// blocking mode, as any file or device always was.
int OpenList(const std::string& path) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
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

void ClearBanList() {
  const std::string path = ResolveBanListPath();
  const int fd = OpenList(path);
  if (fd < 0) {
    const int code = errno;
    Fail(ProblemOfOpenError(code), code, path);
  }
  const int write_error = WriteAll(
      [fd](const char* data, std::size_t size) { return write(fd, data, size); }, kBanListContent);
  // Linux releases the descriptor even when close reports an error, so it is
  // never retried; a late write error shows up here.
  const int close_error = close(fd) == 0 ? 0 : errno;
  if (write_error != 0) Fail(BanListProblem::kWriteFailed, write_error, path);
  if (close_error != 0) Fail(BanListProblem::kWriteFailed, close_error, path);
}

}  // namespace quorvel
