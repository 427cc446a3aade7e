#include <string>

#include "ban_list.h"
#include "ban_list_win32.h"
#include "utf8_win32.h"

namespace quorvel {
namespace {

// The list's path below the folder as given; making the full path of it
// folds a separator doubled where the folder ends in one.
std::wstring BelowFolder(const FolderName& folder) {
  return folder + L'\\' + std::wstring(kBanListPath.begin(), kBanListPath.end());
}

}  // namespace

// An empty name would make the path relative to the working directory.
std::string ClearBanList(const FolderName& folder) {
  if (folder.empty()) {
    Fail(BanListProblem::kFolderMissing, ERROR_PATH_NOT_FOUND,
         std::wstring(kBanListPath.begin(), kBanListPath.end()));
  }
  const std::wstring full_path = FullPath(BelowFolder(folder));
  ClearBanListAt(full_path);
  return Narrow(full_path);
}

}  // namespace quorvel
