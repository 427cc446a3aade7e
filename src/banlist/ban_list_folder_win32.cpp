#include <string>

#include "ban_list.h"
#include "ban_list_win32.h"
#include "win32/narrow.h"

namespace quorvel {
namespace {

// The list's path below the folder as given. A folder that ends in a
// separator has one already: a second after the root "\\" would make a
// network name. A bare drive "Z:" means that drive's current folder, which a
// separator would turn into its root.
std::wstring BelowFolder(const FolderName& folder) {
  const bool joined = folder.ends_with(L'\\') || folder.ends_with(L'/') || folder.ends_with(L':');
  return folder + (joined ? L"" : L"\\") + std::wstring(kBanListPath.begin(), kBanListPath.end());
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
