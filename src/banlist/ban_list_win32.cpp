#include <windows.h>

#include <string>

#include "ban_list.h"

namespace quorvel {
namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

std::string Narrow(const std::wstring& wide) {
  const int size = static_cast<int>(wide.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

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

std::string FullPath(const std::wstring& relative) {
  const DWORD size = GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
  if (size == 0) return Narrow(relative);
  std::wstring full(size, L'\0');
  full.resize(GetFullPathNameW(relative.c_str(), size, full.data(), nullptr));
  return Narrow(full);
}

[[noreturn]] void Fail(BanListProblem problem, DWORD code, const std::wstring& path) {
  throw BanListError(problem, static_cast<int>(code), SystemDescription(code), FullPath(path));
}

}  // namespace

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

void ClearBanList() {
  // The path is plain ASCII; the wide API still takes any game folder's name.
  const std::wstring path(kBanListPath.begin(), kBanListPath.end());
  // CREATE_ALWAYS keeps the stored letter case of an existing list; readers
  // such as the game may share it, writers may not.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    Fail(ProblemOfOpenError(static_cast<int>(code)), code, path);
  }
  DWORD written = 0;
  const auto size = static_cast<DWORD>(kBanListContent.size());
  DWORD write_error = ERROR_SUCCESS;
  if (WriteFile(file, kBanListContent.data(), size, &written, nullptr) == FALSE) {
    write_error = GetLastError();
  } else if (written != size) {
    write_error = ERROR_HANDLE_DISK_FULL;
  }
  const DWORD close_error = CloseHandle(file) != FALSE ? ERROR_SUCCESS : GetLastError();
  if (write_error != ERROR_SUCCESS) Fail(BanListProblem::kWriteFailed, write_error, path);
  if (close_error != ERROR_SUCCESS) Fail(BanListProblem::kWriteFailed, close_error, path);
}

}  // namespace quorvel
