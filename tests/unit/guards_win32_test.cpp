// What every open and the process carry against what others plant: Wine's
// trace does not show them, so they are read where they are made.
#include <gtest/gtest.h>
#include <windows.h>

#include "banlist/nt_open_win32.h"
#include "win32/dll_safety.h"

namespace quorvel::test {
namespace {

// A named pipe or a server in a name's place could act as the caller: each
// open lets it learn nothing of who that is.
TEST(ObjectAttributes, CarryAnAnonymousStaticQualityOfService) {
  ObjectAttributes object(nullptr, L"ipBanList.CS", OBJ_DONT_REPARSE);
  const OBJECT_ATTRIBUTES* attributes = object.Get();
  ASSERT_NE(attributes->SecurityQualityOfService, nullptr);
  const auto* quality =
      static_cast<const SECURITY_QUALITY_OF_SERVICE*>(attributes->SecurityQualityOfService);
  EXPECT_EQ(quality->Length, sizeof(SECURITY_QUALITY_OF_SERVICE));
  EXPECT_EQ(quality->ImpersonationLevel, SecurityAnonymous);
  EXPECT_EQ(quality->ContextTrackingMode, SECURITY_STATIC_TRACKING);
  EXPECT_EQ(attributes->Attributes, static_cast<ULONG>(OBJ_DONT_REPARSE | OBJ_CASE_INSENSITIVE));
}

struct PolicyCall {
  int calls = 0;
  int policy = -1;
  DWORD value = 0;
  SIZE_T length = 0;
};

PolicyCall& Seen() {
  static PolicyCall seen;
  return seen;
}

BOOL WINAPI StandIn(int policy, PVOID buffer, SIZE_T length) {
  Seen() = {Seen().calls + 1, policy, *static_cast<const DWORD*>(buffer), length};
  return TRUE;
}

// ProcessRedirectionTrustPolicy is 16; of its flags, bit 0 enforces and bit
// 1 only audits.
TEST(GuardRedirections, EnforcesTheRedirectionTrustPolicy) {
  win32::GuardRedirections(StandIn);
  EXPECT_EQ(Seen().calls, 1);
  EXPECT_EQ(Seen().policy, 16);
  EXPECT_EQ(Seen().value, 1U);
  EXPECT_EQ(Seen().length, sizeof(DWORD));
}

}  // namespace
}  // namespace quorvel::test
