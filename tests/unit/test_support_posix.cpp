#include <cstring>
#include <filesystem>

#include "banlist/game_folder_posix.h"
#include "test_support.h"

namespace quorvel::test {

int OpenHandleCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

std::string SystemDescription(int code) { return std::strerror(code); }

bool HoldsServerFolder(const FolderName& folder) {
  try {
    return OpenGameFolder(folder).HoldsServerFolder();
  } catch (const BanListError&) {
    return false;
  }
}

}  // namespace quorvel::test
