// The core's own classification of the system's error numbers. The tests
// include it to try numbers no fixture can make.
#pragma once

#include "ban_list.h"

namespace quorvel {

// The problem behind a failed system call, from its error number (errno, or
// GetLastError() on Windows), for a step whose failure has no problem of its
// own; it picks the advice shown.
BanListProblem ProblemOfSystemError(int code);

}  // namespace quorvel
