// What quorvel answers on its command line, once GTK has taken its own
// options: the help, the version, or a refusal, since the window works in
// the folder it starts in and a folder given would not be the one cleared.
#pragma once

#include <optional>

namespace quorvel::gtk {

// The exit status when the command line was answered; none when the window
// is to open.
std::optional<int> AnswerArguments(int argc, char** argv);

}  // namespace quorvel::gtk
