#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ban_list.h"
#include "ban_list_win32.h"
#include "owner_rule_win32.h"
#include "win32/narrow.h"
#include "win32/system_function.h"
#include "win32/system_text.h"

namespace quorvel {
namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

}  // namespace

// Only a path that reaches MAX_PATH gets the prefix, so every shorter one is
// opened exactly as before.
std::wstring OpenablePath(const std::wstring& full) {
  const bool prefixed = full.starts_with(LR"(\\?\)") || full.starts_with(LR"(\\.\)");
  if (full.size() < MAX_PATH || prefixed) return full;
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}

namespace {

// An indexer or a virus scanner holds a file for a moment; a holder that
// stays longer is reported.
constexpr ULONGLONG kSharingRetryMilliseconds = 500;
constexpr DWORD kSharingRetryPauseMilliseconds = 25;

struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Never through a link of the list's own; and a named pipe put in its place
// learns nothing of the caller's identity to act on.
constexpr DWORD kListOpenFlags =
    FILE_FLAG_OPEN_REPARSE_POINT | SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS;

// An existing list is opened, not replaced, and is only made where there is
// none: CREATE_ALWAYS refuses a hidden or system list and would replace its
// attributes. An existing list keeps its attributes and the letter case of
// its name. Readers such as the game may share it, writers may not.
HANDLE OpenOrCreate(const std::wstring& path, DWORD& error) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE | READ_CONTROL, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, kListOpenFlags, nullptr);
  error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  if (error != ERROR_FILE_NOT_FOUND) return file;
  file = CreateFileW(path.c_str(), GENERIC_WRITE | READ_CONTROL, FILE_SHARE_READ, nullptr,
                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL | kListOpenFlags, nullptr);
  error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  return file;
}

// An indexer or a virus scanner holds a file for a moment; a list made by
// someone else between the two opens is opened on the next try.
HANDLE OpenList(const std::wstring& path, DWORD& error) {
  const ULONGLONG deadline = GetTickCount64() + kSharingRetryMilliseconds;
  for (;;) {
    HANDLE file = OpenOrCreate(path, error);
    const bool again = error == ERROR_SHARING_VIOLATION || error == ERROR_FILE_EXISTS;
    if (!again || GetTickCount64() >= deadline) return file;
    Sleep(kSharingRetryPauseMilliseconds);
  }
}

// The folder that holds the entry at `path`: the path up to its last
// separator, a drive's root with its own; nothing above a root.
std::wstring Holder(const std::wstring& path) {
  const std::size_t last = path.rfind(L'\\');
  if (last == std::wstring::npos || path.size() <= last + 1) return {};
  if (last == 2 && path[1] == L':') return path.substr(0, 3);
  return path.substr(0, last);
}

// Holds the game folder and each folder below it on the way to the list,
// checked against the folder above it: a junction or symbolic link among
// them only where the rule allows what it leads to. The handles held keep
// every checked name from being swapped until the list is closed.
std::vector<Handle> HoldTheWay(const std::wstring& full_path) {
  std::vector<std::wstring> folders;
  for (std::wstring folder = Holder(full_path); folders.size() < 3 && !folder.empty();
       folder = Holder(folder)) {
    folders.insert(folders.begin(), folder);
  }
  std::vector<Handle> held;
  for (const std::wstring& folder : folders) {
    Handle entry(OpenToLookAt(OpenablePath(folder), false));
    if (entry.get() == INVALID_HANDLE_VALUE) break;  // the list's open says what is wrong
    if (IsReparsePoint(entry.get())) {
      const Handle above(OpenToLookAt(OpenablePath(Holder(folder)), true));
      Handle target(OpenToLookAt(OpenablePath(folder), true));
      if (target.get() == INVALID_HANDLE_VALUE || !MayLeadTo(above.get(), target.get())) {
        Fail(BanListProblem::kLinkRefused, ERROR_ACCESS_DENIED, folder);
      }
      held.push_back(std::move(target));
    }
    held.push_back(std::move(entry));
  }
  return held;
}

// What was opened is what counts: a file on a disk, the list itself and no
// link, and, where it has other names, one its folder's owner may reach.
// A link that is the list is followed only where the rule allows.
Handle CheckedList(HANDLE opened, const std::wstring& full_path) {
  Handle file(opened);
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    Fail(BanListProblem::kNotAFile, ERROR_ACCESS_DENIED, full_path);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file.get(), &info) == FALSE) {
    const DWORD code = GetLastError();
    Fail(ProblemOfOpenError(static_cast<int>(code)), code, full_path);
  }
  const bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (!link && info.nNumberOfLinks <= 1) return file;
  const Handle server(OpenToLookAt(OpenablePath(Holder(full_path)), true));
  if (link) {
    file.reset(CreateFileW(OpenablePath(full_path).c_str(), GENERIC_WRITE | READ_CONTROL,
                           FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE || GetFileType(file.get()) != FILE_TYPE_DISK ||
        IsReparsePoint(file.get()) || !MayLeadTo(server.get(), file.get())) {
      Fail(BanListProblem::kLinkRefused, ERROR_ACCESS_DENIED, full_path);
    }
    return file;
  }
  if (!MayLeadTo(server.get(), file.get())) {
    Fail(BanListProblem::kOwnerRefused, ERROR_ACCESS_DENIED, full_path);
  }
  return file;
}

// Right after the open the file pointer is at 0, so this cuts the old list
// away.
DWORD CutToZeroLength(HANDLE file) {
  return SetEndOfFile(file) != FALSE ? ERROR_SUCCESS : GetLastError();
}

// Where Windows has it (11 22H2 and later), the process follows no junction
// made by a user who is not an administrator; elsewhere the call is not there
// or refuses the policy, and the checks above stand alone.
void GuardRedirections() {
  constexpr int kRedirectionTrustPolicy = 16;  // ProcessRedirectionTrustPolicy
  constexpr DWORD kEnforceRedirectionTrust = 1;
  using SetPolicy = BOOL WINAPI(int, PVOID, SIZE_T);
  auto* set_policy = win32::SystemFunction<SetPolicy>(GetModuleHandleW(L"kernel32.dll"),
                                                      "SetProcessMitigationPolicy");
  if (set_policy == nullptr) return;
  DWORD policy = kEnforceRedirectionTrust;
  set_policy(kRedirectionTrustPolicy, &policy, sizeof policy);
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

}  // namespace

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

[[noreturn]] void Fail(BanListProblem problem, DWORD code, const std::wstring& full_path) {
  throw BanListError(problem, static_cast<int>(code), win32::SystemDescription(code),
                     Narrow(full_path));
}

// A full or failing drive can already stop the create; quota and device
// errors call for the same advice as a failed write.
BanListProblem ProblemOfOpenError(int code) {
  switch (code) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
      return BanListProblem::kFolderMissing;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kErrorDiskQuotaExceeded:
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return BanListProblem::kWriteFailed;
    default:
      return BanListProblem::kNotWritable;
  }
}

void ClearBanListAt(const std::wstring& full_path) {
  GuardRedirections();
  const std::vector<Handle> way = HoldTheWay(full_path);
  DWORD open_error = ERROR_SUCCESS;
  HANDLE opened = OpenList(OpenablePath(full_path), open_error);
  if (opened == INVALID_HANDLE_VALUE) {
    Fail(ProblemOfOpenError(static_cast<int>(open_error)), open_error, full_path);
  }
  HANDLE file = CheckedList(opened, full_path).release();
  const DWORD cut_error = CutToZeroLength(file);
  const DWORD write_error = cut_error == ERROR_SUCCESS ? WriteContent(file) : ERROR_SUCCESS;
  const DWORD close_error = CloseHandle(file) != FALSE ? ERROR_SUCCESS : GetLastError();
  if (cut_error != ERROR_SUCCESS) {
    Fail(ProblemOfOpenError(static_cast<int>(cut_error)), cut_error, full_path);
  }
  if (write_error != ERROR_SUCCESS) Fail(BanListProblem::kWriteFailed, write_error, full_path);
  if (close_error != ERROR_SUCCESS) Fail(BanListProblem::kWriteFailed, close_error, full_path);
}

// The path is plain ASCII; the wide API still takes any game folder's name.
void ClearBanList() {
  ClearBanListAt(FullPath(std::wstring(kBanListPath.begin(), kBanListPath.end())));
}

}  // namespace quorvel
