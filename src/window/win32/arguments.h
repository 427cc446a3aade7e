// Quorvel.exe works in the folder it is started in. Started with an argument
// (a folder dropped on it, a shortcut's argument) it would clear that working
// folder's list, not the one the user pointed at, so it clears nothing and
// says how to start it.
#pragma once

namespace quorvel::win32 {

// The exit status of a start refused for its arguments.
constexpr int kArgumentsRefused = 2;

// Whether anything but blanks is in `command_line`, what follows the
// program's name as wWinMain() is given it.
bool HasArguments(const wchar_t* command_line);

// Shows the box that explains the refusal, and returns when it is closed.
void RefuseArguments();

}  // namespace quorvel::win32
