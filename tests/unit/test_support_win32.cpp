#include <windows.h>

#include "test_support.h"
#include "win32/dll_safety.h"

namespace quorvel::test {
namespace {

// Both programs turn the redirection guard on at start-up, before any reset:
// the core is tried in a process like theirs.
class RedirectionGuard : public ::testing::Environment {
 public:
  void SetUp() override { win32::GuardRedirections(); }
};

[[maybe_unused]] ::testing::Environment* const kRedirectionGuard =
    ::testing::AddGlobalTestEnvironment(new RedirectionGuard);

}  // namespace

int OpenHandleCount() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return static_cast<int>(count);
}

// Through the ANSI entry point, apart from the program's own wide one.
std::string SystemDescription(int code) {
  char buffer[512] = {};
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(code), 0, buffer, sizeof buffer, nullptr);
  std::string text(buffer, length);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

}  // namespace quorvel::test
