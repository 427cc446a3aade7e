// Junctions and symbolic links may be made by any user, so a run (as SYSTEM
// above all) follows one only where it leads to what the owner of the folder
// holding it owns.
#pragma once

#include <windows.h>

#include <string>

namespace quorvel {

// Whether what `entry` is open on may be reached from the folder `folder` is
// open on: any folder of the system's (Administrators, SYSTEM,
// TrustedInstaller) may lead anywhere; any other only to what its owner owns.
bool MayLeadTo(HANDLE folder, HANDLE entry);

// Opens an entry to read its attributes and owner, without following it
// where `follow` is false. Nobody may rename or delete it while it is open,
// so the name stays on what was checked. INVALID_HANDLE_VALUE where it cannot.
HANDLE OpenToLookAt(const std::wstring& path, bool follow);

// Whether an open entry is a junction or a symbolic link itself.
bool IsReparsePoint(HANDLE entry);

}  // namespace quorvel
