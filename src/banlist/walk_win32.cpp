#include "walk_win32.h"

#include <utility>

#include "owner_rule_win32.h"
#include "problem.h"

namespace quorvel {
namespace {

// Folders are opened without FILE_SHARE_DELETE, so none can be renamed or
// removed while its handle is open. FILE_TRAVERSE is the data access that
// makes the share mode apply.
constexpr ACCESS_MASK kLookAccess =
    FILE_TRAVERSE | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;
constexpr ULONG kFolderOptions =
    FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_COMPLETE_IF_OPLOCKED;

// A drive's or share's root is reached through the object manager's own
// links, so it alone is opened without OBJ_DONT_REPARSE.
constexpr OpenKind kRoot{kLookAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN, kFolderOptions,
                         false};
// A folder's entry as itself, a junction not followed.
constexpr OpenKind kLookAtFolder{kLookAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN,
                                 kFolderOptions | FILE_OPEN_REPARSE_POINT, true};
// What a junction leads to, opened for Followed() to check.
constexpr OpenKind kFollowFolder{kLookAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN,
                                 kFolderOptions, false};

// ERROR_OPLOCK_BREAK_IN_PROGRESS, which MinGW's headers lack.
constexpr DWORD kErrorOplockBreakInProgress = 742;

// Statuses that mean a name on the path is missing. FailMissingOr() reports
// them as ERROR_PATH_NOT_FOUND, naming the list.
bool IsMissing(NTSTATUS status) {
  return status == kStatusObjectNameNotFound || status == kStatusObjectPathNotFound ||
         status == kStatusNotADirectory;
}

struct Start {
  std::wstring nt_root;  // the root as ntdll names it
  std::wstring shown;    // the root as the path spells it
  std::vector<std::wstring> names;
};

std::vector<std::wstring> Names(std::wstring_view path) {
  std::vector<std::wstring> names;
  while (!path.empty()) {
    const std::size_t end = path.find_first_of(L"\\/");
    const std::wstring_view name = path.substr(0, end);
    if (!name.empty()) names.emplace_back(name);
    path = end == std::wstring_view::npos ? std::wstring_view() : path.substr(end + 1);
  }
  return names;
}

// C:\a, \\?\C:\a, \\server\share\a and \\?\UNC\server\share\a: the root,
// then the names below it.
Start StartOf(const std::wstring& full) {
  std::wstring_view rest(full);
  const bool prefixed = rest.starts_with(LR"(\\?\)") || rest.starts_with(LR"(\\.\)");
  std::wstring shown(prefixed ? rest.substr(0, 4) : std::wstring_view());
  if (prefixed) rest.remove_prefix(shown.size());
  bool share = !prefixed && rest.starts_with(LR"(\\)");
  if (prefixed && (rest.starts_with(LR"(UNC\)") || rest.starts_with(LR"(unc\)"))) {
    share = true;
    shown += rest.substr(0, 4);
    rest.remove_prefix(4);
  } else if (share) {
    shown = LR"(\\)";
  }
  Start start{.nt_root = share ? LR"(\??\UNC\)" : LR"(\??\)", .shown = {}, .names = Names(rest)};
  const std::size_t root_names = share ? 2 : 1;
  if (start.names.size() < root_names) return start;
  for (std::size_t index = 0; index < root_names; ++index) {
    start.nt_root += start.names[index] + L'\\';
    shown += start.names[index] + L'\\';
  }
  start.shown = shown;
  start.names.erase(start.names.begin(), start.names.begin() + static_cast<long>(root_names));
  return start;
}

[[noreturn]] void FailMissingOr(NTSTATUS status, BanListProblem missing, const std::wstring& list) {
  if (IsMissing(status)) throw Failure{missing, ERROR_PATH_NOT_FOUND, list, {}};
  throw SystemFailure(status, list);
}

std::wstring Below(const std::wstring& folder, const std::wstring& name) {
  return folder + (folder.ends_with(L'\\') ? L"" : L"\\") + name;
}

// One folder on the path: its entry opened as itself, followed where it is a
// link Followed() allows, and kept open in `way` either way.
void Enter(Way& way, const std::wstring& name, const std::wstring& shown, BanListProblem missing,
           const std::wstring& list) {
  Handle entry;
  const NTSTATUS status = Open(way.Folder(), name, kLookAtFolder, entry, list);
  if (!NT_SUCCESS(status)) FailMissingOr(status, missing, list);
  if (IsLink(entry.get())) {
    entry = Followed(way, std::move(entry), name, shown, kFollowFolder, list);
  }
  way.Hold(std::move(entry));
}

}  // namespace

// The path is plain ASCII; each name widens as it is.
std::vector<std::wstring> ListNames() {
  return Names(std::wstring(kBanListPath.begin(), kBanListPath.end()));
}

Failure SystemFailure(NTSTATUS status, const std::wstring& list) {
  const DWORD code = Win32Error(status);
  return {ProblemOfSystemError(static_cast<int>(code)), code, list, {}};
}

NTSTATUS Open(HANDLE root, std::wstring_view name, const OpenKind& kind, Handle& opened,
              const std::wstring& list) {
  const NTSTATUS status = OpenRelative(root, name, kind, opened);
  if (status == kStatusOplockBreakInProgress) {
    opened.reset();
    throw Failure{BanListProblem::kNotWritable, kErrorOplockBreakInProgress, list, {}};
  }
  return status;
}

bool IsLink(HANDLE entry) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &info, sizeof info) == FALSE) {
    return false;
  }
  return (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         IsReparseTagNameSurrogate(info.ReparseTag);
}

Handle Followed(Way& way, Handle link, std::wstring_view name, const std::wstring& shown,
                const OpenKind& kind, const std::wstring& list) {
  const Security folder = SecurityOf(way.Folder());
  const Security own = SecurityOf(link.get());
  if (OthersMayWrite(folder.get())) {
    throw Failure{BanListProblem::kLinkRefused, 0, shown, {OwnerName(own.get()), {}, true}};
  }
  Handle target;
  const NTSTATUS status = Open(way.Folder(), name, kind, target, list);
  if (IsMissing(status)) {
    throw Failure{BanListProblem::kLinkRefused, 0, shown, {OwnerName(own.get()), {}, false}};
  }
  if (!NT_SUCCESS(status)) throw SystemFailure(status, list);
  const Security reached = SecurityOf(target.get());
  if (!MayFollow(folder.get(), own.get(), reached.get())) {
    throw Failure{BanListProblem::kLinkRefused,
                  0,
                  shown,
                  {OwnerName(own.get()), OwnerName(reached.get()), false}};
  }
  way.Hold(std::move(link));
  return target;
}

Way WalkToServerFolder(const std::wstring& game_folder, const std::wstring& list) {
  const Start start = StartOf(game_folder);
  Way way;
  Handle root;
  const NTSTATUS status = Open(nullptr, start.nt_root, kRoot, root, list);
  if (start.shown.empty() || !NT_SUCCESS(status)) {
    FailMissingOr(start.shown.empty() ? kStatusObjectPathNotFound : status,
                  BanListProblem::kGameFolderMissing, list);
  }
  way.Hold(std::move(root));
  std::wstring shown = start.shown;
  for (const std::wstring& name : start.names) {
    shown = Below(shown, name);
    Enter(way, name, shown, BanListProblem::kGameFolderMissing, list);
  }
  const std::vector<std::wstring> below = ListNames();
  for (auto name = below.begin(); name + 1 != below.end(); ++name) {
    shown = Below(shown, *name);
    Enter(way, *name, shown, BanListProblem::kFolderMissing, list);
  }
  return way;
}

}  // namespace quorvel
