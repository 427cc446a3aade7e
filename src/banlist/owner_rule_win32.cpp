/*
 * Decides by comparing owner SIDs whether a folder may lead to an entry, and opens the handles
 * that this needs. OpenToLookAt asks for the rights that the owner and attribute queries use.
 * MayLeadTo keeps both security descriptors alive until it has compared the SIDs inside them.
 */
#include "owner_rule_win32.h"

#include <aclapi.h>
#include <sddl.h>

#include <memory>

namespace quorvel {
namespace {

// The service that owns the system's own files.
constexpr const wchar_t* kTrustedInstaller =
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

using SecurityDescriptor = std::unique_ptr<void, decltype(&LocalFree)>;

// The owner of an open entry, inside its descriptor; null where it is not told.
PSID OwnerOf(HANDLE entry, SecurityDescriptor& keep) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(entry, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    return nullptr;
  }
  // The SID points into this block, so `keep` must outlive every use of the returned pointer.
  keep.reset(descriptor);
  return owner;
}

bool IsTrustedInstaller(PSID sid) {
  PSID trusted = nullptr;
  // A SID that cannot be converted counts as no match, which leaves only the other owner checks to
  // allow the step.
  if (ConvertStringSidToSidW(kTrustedInstaller, &trusted) == FALSE) return false;
  const bool same = EqualSid(sid, trusted) != FALSE;
  LocalFree(trusted);
  return same;
}

bool IsTheSystems(PSID sid) {
  return IsWellKnownSid(sid, WinBuiltinAdministratorsSid) != FALSE ||
         IsWellKnownSid(sid, WinLocalSystemSid) != FALSE || IsTrustedInstaller(sid);
}

}  // namespace

bool MayLeadTo(HANDLE folder, HANDLE entry) {
  SecurityDescriptor folder_descriptor(nullptr, &LocalFree);
  SecurityDescriptor entry_descriptor(nullptr, &LocalFree);
  PSID folder_owner = OwnerOf(folder, folder_descriptor);
  PSID entry_owner = OwnerOf(entry, entry_descriptor);
  // An owner that cannot be read refuses the step, and no null SID reaches the comparisons below.
  if (folder_owner == nullptr || entry_owner == nullptr) return false;
  return IsTheSystems(folder_owner) || EqualSid(folder_owner, entry_owner) != FALSE;
}

HANDLE OpenToLookAt(const std::wstring& path, bool follow) {
  // CreateFileW opens a folder only with backup semantics. The reparse flag stops at the link
  // itself, which is how IsReparsePoint can see its attribute.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
}

bool IsReparsePoint(HANDLE entry) {
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileInformationByHandle(entry, &info) != FALSE &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace quorvel
