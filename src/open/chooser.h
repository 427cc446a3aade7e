// Asking for the game folder in the desktop's own folder chooser, and
// remembering the one chosen among the desktop's recent places.
#pragma once

#include <optional>
#include <string>

#include "banlist/game_folder_posix.h"

namespace quorvel::launcher {

// The game folder the user chose, kept open as the descriptor the walk
// reached, or nothing if the chooser was cancelled. A folder the walk refuses,
// or one without fps/server, is shown in a box, and the chooser opens again
// inside it. The chooser starts at the last folder remembered, else at home.
// GTK must be initialised.
std::optional<OpenedFolder> AskForGameFolder();

// Where the next chooser opens: kept as the desktop keeps recent places, so it
// follows the desktop's own setting for remembering them.
// GTK must be initialised: without its settings the recent places complain on
// standard error.
void RememberGameFolder(const std::string& folder);

}  // namespace quorvel::launcher
