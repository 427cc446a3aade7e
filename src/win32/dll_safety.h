// The program sits in a game folder that others fill: no DLL may come from there.
#pragma once

#include <windows.h>

namespace quorvel::win32 {

// A DLL that a system library loads later by bare name comes from the system
// folder only. Windows 7 has the call only with its update KB2533623.
void RestrictDllSearch();

// A system DLL from the system folder by its full path; nullptr where it is missing.
HMODULE LoadSystemLibrary(const wchar_t* name);

}  // namespace quorvel::win32
