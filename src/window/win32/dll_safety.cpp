/*
 * Points DLL searches at the system folder, process-wide where kernel32 can, and loads named
 * libraries by full path.
 */
#include "window/win32/dll_safety.h"

#include <string>

#include "window/win32/system_function.h"

namespace quorvel::win32 {

void RestrictDllSearch() {
  auto* const restrict_search = SystemFunction<BOOL WINAPI(DWORD)>(
      GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
  if (restrict_search != nullptr) restrict_search(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // A length of MAX_PATH or more is the size needed, with no path copied.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  return LoadLibraryW((std::wstring(folder, length) + L"\\" + name).c_str());
}

}  // namespace quorvel::win32
