// The one job of the program: reset the game server's ban list.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// Relative to the game folder given.
inline constexpr std::string_view kBanListPath = "fps/server/ipBanList.CS";

// One script line that sets the ban count to zero; the game reads nothing else.
inline constexpr std::string_view kBanListContent = "$Ban::numBans = 0;\r\n";

// What went wrong, in terms the user can act on.
enum class BanListProblem {
  kGameFolderMissing,  // the folder named does not exist, or is no folder
  kFolderMissing,      // the game folder holds no fps/server
  kNotWritable,        // the list or its folder may not be written
  kWriteFailed,        // the list was opened but the bytes did not reach it
  // Refusals: Quorvel's own, where another user could have steered the run.
  kLinkRefused,           // a link to another user's file, to nothing, or in a shared folder
  kSecondNameRefused,     // a file with a second name in another user's or a shared folder
  kOwnerRefused,          // another user's list that the user Quorvel works as may not write
  kNotAFile,              // the list is a device, a FIFO or a socket
  kWorkingFolderUnknown,  // run by root below a working directory whose path is not known
};

// Whether a problem is Quorvel's own refusal rather than the system's failure.
constexpr bool IsRefusal(BanListProblem problem) { return problem >= BanListProblem::kLinkRefused; }

// Whose entries a refusal is about, by user name (the number where the
// system has no name for it).
struct Owners {
  std::string entry;  // the refused link's or file's owner
  // A link's target's owner (empty: it leads to nothing); for a file, the
  // owner of its folder or the user Quorvel works as.
  std::string other;
  bool shared_folder = false;  // the entry's folder may be written by others than its owner
};

// A failed reset. Code() is the system's error number: errno, or
// GetLastError() on Windows, and 0 where no system call failed, as for a
// refusal. Path() is the full path tried and GameFolder() the game folder as
// shown; Whose() names the owners a refusal is about. The report looks up the
// system's description of Code().
class BanListError : public std::exception {
 public:
  BanListError(BanListProblem problem, int code, std::string path, Owners owners = {},
               std::string game_folder = {});

  [[nodiscard]] BanListProblem Problem() const noexcept { return problem_; }
  [[nodiscard]] int Code() const noexcept { return code_; }
  [[nodiscard]] const char* what() const noexcept override;
  [[nodiscard]] const std::string& Path() const noexcept { return path_; }
  [[nodiscard]] const Owners& Whose() const noexcept { return owners_; }
  [[nodiscard]] const std::string& GameFolder() const noexcept { return game_folder_; }

 private:
  BanListProblem problem_;
  int code_;
  std::string path_;
  Owners owners_;
  std::string game_folder_;
};

// A game folder's name as the system spells it: bytes in any encoding on
// POSIX, UTF-16 on Windows.
#ifdef _WIN32
using FolderName = std::wstring;
#else
using FolderName = std::string;
#endif

// The working directory, as a folder named.
inline FolderName WorkingFolder() { return {'.'}; }

// Rewrites the ban list below `folder` as kBanListContent: creates it, or
// cuts it to zero length first. An empty name is no folder and is not found.
// Returns the full path of every list written, in the form BanListError::Path()
// uses; there is more than one where names differ only in letter case.
// Throws BanListError. No file stays open either way.
std::vector<std::string> ClearBanList(const FolderName& folder);

}  // namespace quorvel
