#include "win32/dll_safety.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "win32/system_function.h"

namespace quorvel::win32 {

void RestrictDllSearch() {
  auto* const restrict_search = SystemFunction<BOOL WINAPI(DWORD)>(
      GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
  if (restrict_search != nullptr) restrict_search(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void GuardRedirections(SetMitigationPolicy* set_policy) {
  constexpr int kRedirectionTrustPolicy = 16;  // ProcessRedirectionTrustPolicy
  // EnforceRedirectionTrust; bit 1, AuditRedirectionTrust, would only log.
  constexpr DWORD kEnforceRedirectionTrust = 1;
  if (set_policy == nullptr) return;
  DWORD policy = kEnforceRedirectionTrust;
  set_policy(kRedirectionTrustPolicy, &policy, sizeof policy);
}

void GuardRedirections() {
  GuardRedirections(SystemFunction<SetMitigationPolicy>(GetModuleHandleW(L"kernel32.dll"),
                                                        "SetProcessMitigationPolicy"));
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  std::array<wchar_t, MAX_PATH> path{};
  const UINT length = GetSystemDirectoryW(path.data(), MAX_PATH);
  const std::wstring_view file(name);
  // Also rejects the larger size returned when the buffer is too small; a 19-character folder
  // leaves 239 for the name.
  if (length == 0 || length + 1 + file.size() >= path.size()) return nullptr;
  path[length] = L'\\';
  std::copy(file.begin(), file.end(), path.begin() + length + 1);  // ends in the array's zeros
  return LoadLibraryW(path.data());
}

}  // namespace quorvel::win32
