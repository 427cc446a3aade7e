#include <string>

#include "ban_list.h"
#include "ban_list_win32.h"
#include "win32/narrow.h"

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

bool IsGameFolder(const FolderName& folder) {
  if (folder.empty()) return false;
  const std::wstring list = FullPath(BelowFolder(folder));
  const DWORD attributes = GetFileAttributesW(list.substr(0, list.rfind(L'\\')).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace quorvel
