/*
 * Counts descriptors through /proc/self/fd; the listing's own descriptor is included each time, so
 * differences between counts stay right.
 */
#include <cstring>
#include <filesystem>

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

}  // namespace quorvel::test
