#include <windows.h>

#include <string>

#include "ban_list.h"
#include "ban_list_win32.h"
#include "win32/narrow.h"

namespace quorvel {
namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

// The system's own text; inserts are left as they are, since none are known.
std::string SystemDescription(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer, length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
  return Narrow(text);
}

// Only a path that reaches MAX_PATH gets the prefix, so every shorter one is
// opened exactly as before.
std::wstring OpenablePath(const std::wstring& full) {
  const bool prefixed = full.starts_with(LR"(\\?\)") || full.starts_with(LR"(\\.\)");
  if (full.size() < MAX_PATH || prefixed) return full;
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}

// An indexer or a virus scanner holds a file for a moment; a holder that
// stays longer is reported.
constexpr ULONGLONG kSharingRetryMilliseconds = 500;
constexpr DWORD kSharingRetryPauseMilliseconds = 25;

// OPEN_ALWAYS, not CREATE_ALWAYS: that one refuses a hidden or system list,
// and would replace its attributes. An existing list keeps its attributes and
// the letter case of its name. Readers such as the game may share it, writers
// may not.
HANDLE OpenList(const std::wstring& path, DWORD& error) {
  const ULONGLONG deadline = GetTickCount64() + kSharingRetryMilliseconds;
  for (;;) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (error != ERROR_SHARING_VIOLATION || GetTickCount64() >= deadline) return file;
    Sleep(kSharingRetryPauseMilliseconds);
  }
}

// Right after the open the file pointer is at 0, so this cuts the old list
// away. Only a file on disk has a length to cut; a device (under Wine, a
// link to one) is written as it is, as CREATE_ALWAYS would.
DWORD CutToZeroLength(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK) return ERROR_SUCCESS;
  return SetEndOfFile(file) != FALSE ? ERROR_SUCCESS : GetLastError();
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
  throw BanListError(problem, static_cast<int>(code), SystemDescription(code), Narrow(full_path));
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
  DWORD open_error = ERROR_SUCCESS;
  HANDLE file = OpenList(OpenablePath(full_path), open_error);
  if (file == INVALID_HANDLE_VALUE) {
    Fail(ProblemOfOpenError(static_cast<int>(open_error)), open_error, full_path);
  }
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
