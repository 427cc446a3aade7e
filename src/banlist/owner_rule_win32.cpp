#include "owner_rule_win32.h"

#include <aclapi.h>
#include <sddl.h>

#include <array>

#include "win32/narrow.h"

namespace quorvel {
namespace {

// The service that owns the system's own files.
constexpr const wchar_t* kTrustedInstaller =
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// The rights that let a trustee add, swap or remove an entry, or grant itself
// those rights.
constexpr ACCESS_MASK kWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD |
                                     WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

PSID Owner(PSECURITY_DESCRIPTOR descriptor) {
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  if (descriptor == nullptr ||
      GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) == FALSE) {
    return nullptr;
  }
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

// The accounts that may change any file anyway, and the owner under its
// own names.
bool CountsAsOwner(PSID sid, PSID owner) {
  return EqualSid(sid, owner) != FALSE || IsWellKnownSid(sid, WinCreatorOwnerRightsSid) != FALSE ||
         IsWellKnownSid(sid, WinLocalSystemSid) != FALSE ||
         IsWellKnownSid(sid, WinBuiltinAdministratorsSid) != FALSE || IsTrustedInstaller(sid);
}

// Grants with conditions or for object types name their trustee where this
// does not read it: any of them that grants a write counts as another user's.
bool IsOtherGrant(BYTE type) {
  return type == ACCESS_ALLOWED_COMPOUND_ACE_TYPE || type == ACCESS_ALLOWED_OBJECT_ACE_TYPE ||
         type == ACCESS_ALLOWED_CALLBACK_ACE_TYPE ||
         type == ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE;
}

// An ACE that lets someone other than the owner write the folder itself
// (an inherit-only ACE is for what is made in it). A denial is not weighed:
// that errs towards refusing. Every allowing ACE has its rights right after
// its header.
bool GrantsOthersWrite(const ACE_HEADER* header, PSID owner) {
  if ((header->AceFlags & INHERIT_ONLY_ACE) != 0) return false;
  const bool basic = header->AceType == ACCESS_ALLOWED_ACE_TYPE;
  if (!basic && !IsOtherGrant(header->AceType)) return false;
  const auto* ace = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(header);
  if ((ace->Mask & kWriteRights) == 0) return false;
  if (!basic) return true;
  auto* sid = const_cast<DWORD*>(&ace->SidStart);  // NOLINT(*-const-cast): read only
  return !CountsAsOwner(sid, owner);
}

}  // namespace

bool OthersMayWrite(PSECURITY_DESCRIPTOR folder) {
  PSID owner = Owner(folder);
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  if (owner == nullptr || GetSecurityDescriptorDacl(folder, &present, &dacl, &defaulted) == FALSE) {
    return true;
  }
  if (present == FALSE || dacl == nullptr) return true;  // no DACL: everyone may do anything
  for (DWORD index = 0; index < dacl->AceCount; ++index) {
    void* ace = nullptr;
    if (GetAce(dacl, index, &ace) == FALSE) return true;
    if (GrantsOthersWrite(static_cast<const ACE_HEADER*>(ace), owner)) return true;
  }
  return false;
}

bool SameOwner(PSECURITY_DESCRIPTOR one, PSECURITY_DESCRIPTOR other) {
  PSID first = Owner(one);
  PSID second = Owner(other);
  return first != nullptr && second != nullptr && EqualSid(first, second) != FALSE;
}

bool MayFollow(PSECURITY_DESCRIPTOR folder, PSECURITY_DESCRIPTOR link,
               PSECURITY_DESCRIPTOR target) {
  return !OthersMayWrite(folder) && SameOwner(link, target);
}

bool MayWriteSecondName(PSECURITY_DESCRIPTOR folder, PSECURITY_DESCRIPTOR file) {
  return !OthersMayWrite(folder) && SameOwner(folder, file);
}

Security SecurityOf(HANDLE entry) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(entry, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                      nullptr, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return {nullptr, &LocalFree};
  }
  return {descriptor, &LocalFree};
}

std::string OwnerName(PSECURITY_DESCRIPTOR descriptor) {
  PSID owner = Owner(descriptor);
  if (owner == nullptr) return "nobody";
  std::array<wchar_t, 256> name{};
  std::array<wchar_t, 256> domain{};
  auto name_size = static_cast<DWORD>(name.size());
  auto domain_size = static_cast<DWORD>(domain.size());
  SID_NAME_USE use{};
  if (LookupAccountSidW(nullptr, owner, name.data(), &name_size, domain.data(), &domain_size,
                        &use) != FALSE) {
    const std::wstring account(name.data());
    return Narrow(domain[0] != L'\0' ? std::wstring(domain.data()) + L"\\" + account : account);
  }
  wchar_t* text = nullptr;
  if (ConvertSidToStringSidW(owner, &text) == FALSE) return "nobody";
  std::string sid = Narrow(text);
  LocalFree(text);
  return sid;
}

}  // namespace quorvel
