// The small modal box the launcher speaks through when nobody reads its
// standard error: started from the menu or a file manager.
#pragma once

#include <string>

namespace quorvel::launcher {

// Shows the words (their names already shown by ShownName()) and waits until the user closes the
// box. GTK must be initialised.
void ShowMessageBox(const std::string& words, const std::string& details = {});

}  // namespace quorvel::launcher
