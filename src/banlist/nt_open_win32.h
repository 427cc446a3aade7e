// One name opened through ntdll, relative to an open handle of its folder:
// the Win32 calls take only whole paths, which others may rearrange.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <memory>
#include <string>
#include <string_view>

namespace quorvel {

// NTSTATUS values the walk tells apart (ntstatus.h clashes with windows.h).
inline constexpr NTSTATUS kStatusInvalidParameter = static_cast<NTSTATUS>(0xC000000D);
inline constexpr NTSTATUS kStatusObjectNameNotFound = static_cast<NTSTATUS>(0xC0000034);
inline constexpr NTSTATUS kStatusObjectNameCollision = static_cast<NTSTATUS>(0xC0000035);
inline constexpr NTSTATUS kStatusObjectPathNotFound = static_cast<NTSTATUS>(0xC000003A);
inline constexpr NTSTATUS kStatusSharingViolation = static_cast<NTSTATUS>(0xC0000043);
inline constexpr NTSTATUS kStatusNotADirectory = static_cast<NTSTATUS>(0xC0000103);
// A success: the open completed at once while another process's oplock is
// broken.
inline constexpr NTSTATUS kStatusOplockBreakInProgress = static_cast<NTSTATUS>(0x00000108);

struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// What an open asks for; every open also gets the quality of service below
// and a case-insensitive lookup, as Win32 opens do.
struct OpenKind {
  ACCESS_MASK access;
  ULONG share;
  ULONG disposition;
  ULONG options;
  bool dont_reparse;  // refuse any reparse point on the path (Windows 10 1607+)
};

// The object attributes of one open, with the storage they point into: a
// named pipe or a server put in a name's place learns nothing of the caller's
// identity to act on (anonymous, static tracking).
class ObjectAttributes {
 public:
  ObjectAttributes(HANDLE root, std::wstring_view name, ULONG attributes);
  ObjectAttributes(const ObjectAttributes&) = delete;
  ObjectAttributes& operator=(const ObjectAttributes&) = delete;
  [[nodiscard]] OBJECT_ATTRIBUTES* Get() { return &attributes_; }

 private:
  UNICODE_STRING name_{};
  SECURITY_QUALITY_OF_SERVICE quality_{};
  OBJECT_ATTRIBUTES attributes_{};
};

// Opens `name` relative to `root` (nullptr: `name` is a full NT name), empty
// to open `root` itself again. Returns the status; `opened` gets the handle
// whenever the status is a success, an oplock break among them.
NTSTATUS OpenRelative(HANDLE root, std::wstring_view name, const OpenKind& kind, Handle& opened);

// The Win32 error number for a status, as GetLastError() would give it.
DWORD Win32Error(NTSTATUS status);

}  // namespace quorvel
