// What the reset below the working directory and below a folder given share
// on Windows; the window links only the first.
#pragma once

#include <windows.h>

#include <string>

#include "ban_list.h"

namespace quorvel {

// Absolute, with backslashes: the form the long-path prefix needs. A relative
// path is limited to MAX_PATH in total, however short the part written here.
std::wstring FullPath(const std::wstring& relative);

// The name a full path is opened by: with the long-path prefix once it
// reaches MAX_PATH, else as it is.
std::wstring OpenablePath(const std::wstring& full);

// Clears the list at its full path.
void ClearBanListAt(const std::wstring& full_path);

// Throws the BanListError for `code`, with the system's description of it.
[[noreturn]] void Fail(BanListProblem problem, DWORD code, const std::wstring& full_path);

}  // namespace quorvel
