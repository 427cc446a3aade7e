// The one job of the program: reset the game server's ban list.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace quorvel {

// Relative to the game folder: the working directory, or the folder given.
inline constexpr std::string_view kBanListPath = "fps/server/ipBanList.CS";

// One script line that sets the ban count to zero; the game reads nothing else.
inline constexpr std::string_view kBanListContent = "$Ban::numBans = 0;\r\n";

// What went wrong, in terms the user can act on.
enum class BanListProblem {
  kFolderMissing,  // fps/server is not below the working directory
  kNotWritable,    // the list or its folder may not be written
  kWriteFailed,    // the list was opened but the bytes did not reach it
  kLinkRefused,    // a link on the way leads to another user's file, or to nothing
  kOwnerRefused,   // an entry on the way belongs to another user than its folder
  kNotAFile,       // the list is a device, a FIFO or a socket
};

// A failed reset: the system's error number (errno, or GetLastError() on
// Windows), its description from the system, and the full path tried; a
// refusal names the entry refused.
class BanListError : public std::exception {
 public:
  BanListError(BanListProblem problem, int code, std::string description, std::string path);

  [[nodiscard]] BanListProblem Problem() const noexcept { return problem_; }
  [[nodiscard]] int Code() const noexcept { return code_; }
  [[nodiscard]] const char* what() const noexcept override { return description_.c_str(); }
  [[nodiscard]] const std::string& Description() const noexcept { return description_; }
  [[nodiscard]] const std::string& Path() const noexcept { return path_; }

 private:
  BanListProblem problem_;
  int code_;
  std::string description_;
  std::string path_;
};

// The problem behind a failed open of the list, from the system's error
// number (errno, or GetLastError() on Windows); it picks the advice shown.
BanListProblem ProblemOfOpenError(int code);

// A game folder's name as the system spells it: bytes in any encoding on
// POSIX, UTF-16 on Windows.
#ifdef _WIN32
using FolderName = std::wstring;
#else
using FolderName = std::string;
#endif

// Rewrites the ban list below the working directory as kBanListContent,
// creating it or cutting it to zero length first. Throws BanListError; no
// file stays open either way.
void ClearBanList();

// The same below `folder`; an empty name is no folder and is not found.
// Returns the full path written, as BanListError::Path() spells it. Nothing
// global changes, so one process may clear several folders' lists.
std::string ClearBanList(const FolderName& folder);

// Whether `folder` holds the server folder that ClearBanList(folder) would
// write in, found by the same rules; an empty name is no game folder.
bool IsGameFolder(const FolderName& folder);

}  // namespace quorvel
