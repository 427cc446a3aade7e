#include <windows.h>

#include <string>
#include <vector>

#include "ban_list.h"
#include "nt_open_win32.h"
#include "owner_rule_win32.h"
#include "walk_win32.h"
#include "win32/narrow.h"

namespace quorvel {
namespace {

// An indexer or a virus scanner keeps a file open for a moment; a sharing
// violation that lasts longer is reported.
constexpr ULONGLONG kSharingRetryMilliseconds = 500;
constexpr DWORD kSharingRetryPauseMilliseconds = 25;

constexpr ULONG kListOptions =
    FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_COMPLETE_IF_OPLOCKED;
// The list's entry itself, a link not followed. It is opened without
// FILE_SHARE_DELETE and kept open while it is checked, so that the file
// checked is the file written.
constexpr OpenKind kLookAtList{FILE_READ_DATA | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN,
                               kListOptions | FILE_OPEN_REPARSE_POINT, true};
// What a link named as the list leads to, opened for Followed() to check.
constexpr OpenKind kFollowList{FILE_READ_DATA | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN, kListOptions, false};
// The checked file itself, opened again through its handle. Readers such as
// the game may share it, writers may not.
constexpr OpenKind kWriteChecked{GENERIC_WRITE | SYNCHRONIZE, FILE_SHARE_READ, FILE_OPEN,
                                 kListOptions, true};
// A list made where there was none, which the run may remove again.
constexpr OpenKind kMakeList{GENERIC_WRITE | DELETE | SYNCHRONIZE, FILE_SHARE_READ, FILE_CREATE,
                             kListOptions | FILE_OPEN_REPARSE_POINT, true};

struct List {
  Handle checked;  // the checked file, kept open until the write is done
  Handle write;
  bool made = false;
};

DWORD NumberOfNames(HANDLE file) {
  FILE_STANDARD_INFO info{};
  if (GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) == FALSE) return 0;
  return info.NumberOfLinks;
}

// A file with a second name is written only where MayWriteSecondName()
// allows: the folder's owner owns the file and no one else may write the folder.
void CheckSecondName(HANDLE server, HANDLE file, const std::wstring& list) {
  if (NumberOfNames(file) == 1) return;
  const Security folder = SecurityOf(server);
  const Security own = SecurityOf(file);
  if (MayWriteSecondName(folder.get(), own.get())) return;
  const bool shared = OthersMayWrite(folder.get());
  throw Failure{BanListProblem::kSecondNameRefused,
                0,
                list,
                {OwnerName(own.get()), shared ? std::string() : OwnerName(folder.get()), shared}};
}

// Checks the opened handle, not the name: it must be a disk file. A link
// named as the list is followed only where Followed() allows, and a file with
// a second name is written only where CheckSecondName() allows.
Handle CheckedList(Way& way, Handle look, const std::wstring& name, const std::wstring& list) {
  if (IsLink(look.get())) look = Followed(way, std::move(look), name, list, kFollowList, list);
  if (GetFileType(look.get()) != FILE_TYPE_DISK) {
    throw Failure{BanListProblem::kNotAFile, 0, list, {}};
  }
  CheckSecondName(way.Folder(), look.get(), list);
  return look;
}

// One try: the existing list checked and opened again to be written, or a
// new one made. Returns the status of the open that failed.
NTSTATUS TryOpen(Way& way, const std::wstring& name, const std::wstring& list, List& opened) {
  Handle look;
  NTSTATUS status = Open(way.Folder(), name, kLookAtList, look, list);
  if (status == kStatusObjectNameNotFound) {
    opened.made = true;
    return Open(way.Folder(), name, kMakeList, opened.write, list);
  }
  if (!NT_SUCCESS(status)) return status;
  opened.checked = CheckedList(way, std::move(look), name, list);
  return Open(opened.checked.get(), L"", kWriteChecked, opened.write, list);
}

// A list made by someone else between the look and the create is checked on
// the next try. A sharing violation that ends within
// kSharingRetryMilliseconds is waited out.
List OpenList(Way& way, const std::wstring& list) {
  const std::wstring name = ListNames().back();
  const ULONGLONG deadline = GetTickCount64() + kSharingRetryMilliseconds;
  for (;;) {
    List opened;
    const NTSTATUS status = TryOpen(way, name, list, opened);
    if (NT_SUCCESS(status)) return opened;
    const bool again = status == kStatusSharingViolation || status == kStatusObjectNameCollision;
    if (!again || GetTickCount64() >= deadline) throw SystemFailure(status, list);
    Sleep(kSharingRetryPauseMilliseconds);
  }
}

// Returns ERROR_SUCCESS or the error of the failed write.
DWORD WriteContent(HANDLE file) {
  DWORD written = 0;
  const auto size = static_cast<DWORD>(kBanListContent.size());
  if (WriteFile(file, kBanListContent.data(), size, &written, nullptr) == FALSE) {
    return GetLastError();
  }
  // A disk file takes the whole write or fails; a device that took less has
  // run out of room, which is what the user can act on.
  return written == size ? ERROR_SUCCESS : ERROR_HANDLE_DISK_FULL;
}

// Right after the open the file pointer is at 0, so SetEndOfFile() cuts the
// old list away. A failed cut, write or close is kWriteFailed, as on POSIX.
// A list this run made and could not fill is deleted.
void Write(List& opened, const std::wstring& list) {
  HANDLE file = opened.write.get();
  const DWORD cut_error = SetEndOfFile(file) != FALSE ? ERROR_SUCCESS : GetLastError();
  const DWORD error = cut_error == ERROR_SUCCESS ? WriteContent(file) : cut_error;
  if (error != ERROR_SUCCESS && opened.made) {
    FILE_DISPOSITION_INFO remove{TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
  }
  const DWORD close_error =
      CloseHandle(opened.write.release()) != FALSE ? ERROR_SUCCESS : GetLastError();
  const DWORD failed = error != ERROR_SUCCESS ? error : close_error;
  if (failed != ERROR_SUCCESS) throw Failure{BanListProblem::kWriteFailed, failed, list, {}};
}

// The one place a failure becomes the error thrown; a refusal's number is
// already 0.
BanListError Reported(const Failure& failure, const std::wstring& game_folder) {
  return {failure.problem, static_cast<int>(failure.code), Narrow(failure.path), failure.owners,
          Narrow(game_folder)};
}

// The working directory may change between the two calls.
std::wstring FullPath(const std::wstring& relative) {
  std::wstring full;
  DWORD size = GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
  while (size > full.size()) {
    full.resize(size);
    size = GetFullPathNameW(relative.c_str(), size, full.data(), nullptr);
  }
  if (size == 0) return relative;
  full.resize(size);
  return full;
}

// The game folder as a full path without a separator at its end, except
// a root's own.
std::wstring GameFolderOf(const FolderName& folder) {
  std::wstring full = FullPath(folder);
  while (full.size() > 3 && (full.ends_with(L'\\') || full.ends_with(L'/'))) full.pop_back();
  return full;
}

std::wstring ListBelow(const std::wstring& game_folder) {
  const std::wstring below(kBanListPath.begin(), kBanListPath.end());
  const bool joined = game_folder.ends_with(L'\\');
  std::wstring list = game_folder + (joined ? L"" : L"\\") + below;
  for (wchar_t& character : list) {
    if (character == L'/') character = L'\\';
  }
  return list;
}

}  // namespace

// An empty name would make the path relative to the working directory.
std::vector<std::string> ClearBanList(const FolderName& folder) {
  if (folder.empty()) {
    const std::wstring list(kBanListPath.begin(), kBanListPath.end());
    throw Reported({BanListProblem::kGameFolderMissing, ERROR_PATH_NOT_FOUND, list, {}}, folder);
  }
  const std::wstring game_folder = GameFolderOf(folder);
  const std::wstring list = ListBelow(game_folder);
  try {
    Way way = WalkToServerFolder(game_folder, list);
    List opened = OpenList(way, list);
    Write(opened, list);
  } catch (const Failure& failure) {
    throw Reported(failure, game_folder);
  }
  return {Narrow(list)};
}

}  // namespace quorvel
