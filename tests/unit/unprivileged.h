// Root ignores file modes, so permission cases run as an ordinary user.
#pragma once

#include <filesystem>

#include "test_support.h"

namespace quorvel::test {

// Makes the unprivileged user own the entry, so only its mode decides access.
// Does nothing unless this process is root.
void GiveToUnprivilegedUser(const std::filesystem::path& path);

// RunReset() in a child that has dropped to that user when this process is
// root; otherwise right here, as the user running the tests.
Outcome RunResetUnprivileged();

}  // namespace quorvel::test
