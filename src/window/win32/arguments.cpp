#include "window/win32/arguments.h"

#include <windows.h>

#include <cwchar>

#include "identity.h"

namespace quorvel::win32 {
namespace {

constexpr const wchar_t* kTitle = L"Quorvel";
constexpr const wchar_t* kText =
    L"Quorvel takes no folder or other argument, so it has cleared nothing.\n\n"
    L"It clears the ban list below the folder it is started in: copy Quorvel.exe into the "
    L"game's folder, BlockLand0002, and start it from there (a shortcut's \"Start in\" may "
    L"name that folder). To clear the list of a folder given by name, "
    L"use " QUORVEL_COMMAND L".exe FOLDER.";

}  // namespace

bool HasArguments(const wchar_t* command_line) {
  if (command_line == nullptr) return false;
  return command_line[std::wcsspn(command_line, L" \t")] != L'\0';
}

void RefuseArguments() { MessageBoxW(nullptr, kText, kTitle, MB_OK | MB_ICONWARNING); }

}  // namespace quorvel::win32
