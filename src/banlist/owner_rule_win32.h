// Which links are followed and which files with a second name are written.
// Any user may make a junction or a symbolic link, and anyone a folder's DACL
// lets may add entries to it. The checks read security descriptors alone, so
// that tests can try them on any.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace quorvel {

// Whether anyone but the folder's owner and the system's own accounts
// (SYSTEM, Administrators, TrustedInstaller) may add or remove its entries
// or change who may: its DACL grants them so, or it has none.
bool OthersMayWrite(PSECURITY_DESCRIPTOR folder);

// Whether a link in `folder` may be followed to `target`: only in a folder
// no one else may write, and only to what the link's own owner owns.
bool MayFollow(PSECURITY_DESCRIPTOR folder, PSECURITY_DESCRIPTOR link, PSECURITY_DESCRIPTOR target);

// Whether a file with a second name may be written in `folder`: only where
// the folder's owner owns it, in a folder no one else may write.
bool MayWriteSecondName(PSECURITY_DESCRIPTOR folder, PSECURITY_DESCRIPTOR file);

// Whether both have the same owner; false where either tells none.
bool SameOwner(PSECURITY_DESCRIPTOR one, PSECURITY_DESCRIPTOR other);

// An open entry's owner and DACL; null where the system does not tell them.
using Security = std::unique_ptr<void, decltype(&LocalFree)>;
Security SecurityOf(HANDLE entry);

// The owner's account as DOMAIN\name, or its SID string where it has no name.
std::string OwnerName(PSECURITY_DESCRIPTOR descriptor);

}  // namespace quorvel
