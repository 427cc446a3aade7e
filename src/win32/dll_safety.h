// The program sits in a game folder that others fill: no DLL may come from
// there, and no junction of theirs may steer it. Each Windows program's entry
// calls both guards first, once; the core sets nothing of the process itself.
#pragma once

#include <windows.h>

namespace quorvel::win32 {

// A DLL that a system library loads later by bare name comes from the system
// folder only. Windows 7 has the call only with its update KB2533623.
void RestrictDllSearch();

// The call that sets a mitigation policy (SetProcessMitigationPolicy).
using SetMitigationPolicy = BOOL WINAPI(int policy, PVOID buffer, SIZE_T length);

// Where Windows has it (11 22H2 and later), the process follows no junction
// made by a user who is not an administrator: the policy enforced, not only
// audited. This changes the whole process, once and for good; where the call
// or the policy is missing, the walk's own checks stand alone. The overload
// takes the call, so that a test can stand in for it.
void GuardRedirections();
void GuardRedirections(SetMitigationPolicy* set_policy);

// A system DLL from the system folder by its full path; nullptr where it is missing.
HMODULE LoadSystemLibrary(const wchar_t* name);

}  // namespace quorvel::win32
