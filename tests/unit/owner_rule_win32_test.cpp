// The rule of what is trusted in a folder, on descriptors written as SDDL:
// Wine builds and weighs them even where its own files have one owner.
#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "banlist/owner_rule_win32.h"
#include "test_support.h"

namespace quorvel::test {
namespace {

using test::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument

// Two ordinary users, and the service that owns the system's files.
#define ALICE "S-1-5-21-1004336348-1177238915-682003330-1001"
#define BOB "S-1-5-21-1004336348-1177238915-682003330-1002"
#define TRUSTED_INSTALLER "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"

// A folder of Administrators that Users may modify, as C:\ProgramData's
// subfolders and many a game's install folder are.
constexpr const wchar_t* kAdministratorsUsersModify =
    L"O:BAD:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1301bf;;;BU)";
// A folder made right under C:\: Authenticated Users may add folders to it.
constexpr const wchar_t* kMadeUnderTheDriveRoot =
    L"O:BAD:(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)(A;;0x4;;;AU)";
// A system folder, as C:\Windows: users read and run only.
constexpr const wchar_t* kSystemFolder = L"O:" TRUSTED_INSTALLER "D:(A;;FA;;;" TRUSTED_INSTALLER
                                         ")(A;;0x1301bf;;;SY)(A;;0x1301bf;;;BA)(A;;0x1200a9;;;BU)";
// A user's own folder, as below their profile.
constexpr const wchar_t* kAlicesFolder =
    L"O:" ALICE "D:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" ALICE ")";

class Descriptor {
 public:
  explicit Descriptor(const wchar_t* sddl) {
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor_,
                                                             nullptr) == FALSE) {
      ADD_FAILURE() << "not a descriptor: " << GetLastError();
    }
  }
  ~Descriptor() { LocalFree(descriptor_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  [[nodiscard]] PSECURITY_DESCRIPTOR Get() const { return descriptor_; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

struct FolderRow {
  const char* name;
  const wchar_t* folder;
  bool others_may_write;
};

class OthersMayWriteRows : public ::testing::TestWithParam<FolderRow> {};

TEST_P(OthersMayWriteRows, TellsWhoElseMayPlantAnEntry) {
  const Descriptor folder(GetParam().folder);
  EXPECT_EQ(OthersMayWrite(folder.Get()), GetParam().others_may_write);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OthersMayWriteRows,
    ::testing::Values(
        FolderRow{"AdministratorsFolderThatUsersMayModify", kAdministratorsUsersModify, true},
        FolderRow{"FolderMadeUnderTheDriveRoot", kMadeUnderTheDriveRoot, true},
        FolderRow{"SystemFolder", kSystemFolder, false},
        FolderRow{"UsersOwnFolder", kAlicesFolder, false},
        FolderRow{"UsersFolderAnotherUserMayWrite",
                  L"O:" ALICE "D:(A;;FA;;;" ALICE ")(A;;0x1301bf;;;" BOB ")", true},
        FolderRow{"OwnerRightsAndCreatorOwnerAreTheOwner",
                  L"O:" ALICE "D:(A;;FA;;;" ALICE ")(A;;FA;;;OW)(A;OICIIO;GA;;;CO)", false},
        FolderRow{"GrantForWhatIsMadeInsideOnly",
                  L"O:" ALICE "D:(A;;FA;;;" ALICE ")(A;OICIIO;FA;;;BU)", false},
        FolderRow{"EveryoneReadsOnly", L"O:" ALICE "D:(A;;FA;;;" ALICE ")(A;;0x1200a9;;;WD)",
                  false},
        FolderRow{"UsersMayAddFiles", L"O:" ALICE "D:(A;;FA;;;" ALICE ")(A;;0x1200ab;;;BU)", true},
        FolderRow{"UsersMayRemoveEntries", L"O:" ALICE "D:(A;;FA;;;" ALICE ")(A;;0x1200e9;;;BU)",
                  true},
        FolderRow{"UsersMayChangeTheDacl", L"O:" ALICE "D:(A;;FA;;;" ALICE ")(A;;WD;;;BU)", true},
        FolderRow{"UsersMayTakeIt", L"O:" ALICE "D:(A;;FA;;;" ALICE ")(A;;WO;;;BU)", true},
        FolderRow{"GenericWriteForUsers", L"O:" ALICE "D:(A;;FA;;;" ALICE ")(A;;GW;;;BU)", true},
        FolderRow{"GenericAllForEveryone", L"O:" ALICE "D:(A;;GA;;;WD)", true},
        FolderRow{"NoDacl", L"O:" ALICE, true},
        FolderRow{"NoOwner", L"D:(A;;FA;;;" ALICE ")", true}),
    RowName());

struct LinkRow {
  const char* name;
  const wchar_t* folder;
  const wchar_t* link;
  const wchar_t* target;
  bool followed;
};

class MayFollowRows : public ::testing::TestWithParam<LinkRow> {};

TEST_P(MayFollowRows, FollowsALinkOnlyToItsOwnersOwnInAFolderNoOneElseMayWrite) {
  const LinkRow& row = GetParam();
  const Descriptor folder(row.folder);
  const Descriptor link(row.link);
  const Descriptor target(row.target);
  EXPECT_EQ(MayFollow(folder.Get(), link.Get(), target.Get()), row.followed);
}

constexpr const wchar_t* kAlices = L"O:" ALICE "D:(A;;FA;;;" ALICE ")";
constexpr const wchar_t* kBobs = L"O:" BOB "D:(A;;FA;;;" BOB ")";
constexpr const wchar_t* kAdministrators = L"O:BAD:(A;;FA;;;BA)";
constexpr const wchar_t* kSystems = L"O:SYD:(A;;FA;;;SY)";

INSTANTIATE_TEST_SUITE_P(
    Rows, MayFollowRows,
    ::testing::Values(
        LinkRow{"UsersOwnLinkToTheirOwnFolder", kAlicesFolder, kAlices, kAlices, true},
        LinkRow{"UsersLinkToAnotherUsersFolder", kAlicesFolder, kAlices, kBobs, false},
        LinkRow{"JunctionMadeByAUserToAnAdministratorsFolder", kAlicesFolder, kAlices,
                kAdministrators, false},
        LinkRow{"JunctionMadeByAUserInAFolderOfAdministratorsThatUsersMayModify",
                kAdministratorsUsersModify, kAlices, kAlices, false},
        LinkRow{"AdministratorsLinkInAFolderThatUsersMayModify", kAdministratorsUsersModify,
                kAdministrators, kAdministrators, false},
        LinkRow{"UsersJunctionInASystemFolderToTheSystems", kSystemFolder, kBobs, kSystems, false},
        LinkRow{"SystemsOwnLinkInASystemFolder", kSystemFolder, kSystems, kSystems, true},
        LinkRow{"LinkWithoutOwner", kAlicesFolder, L"D:(A;;FA;;;WD)", kAlices, false}),
    RowName());

struct SecondNameRow {
  const char* name;
  const wchar_t* folder;
  const wchar_t* file;
  bool written;
};

class MayWriteSecondNameRows : public ::testing::TestWithParam<SecondNameRow> {};

TEST_P(MayWriteSecondNameRows, WritesASecondNameOnlyOfTheFoldersOwnerInAFolderOnlyTheyMayWrite) {
  const Descriptor folder(GetParam().folder);
  const Descriptor file(GetParam().file);
  EXPECT_EQ(MayWriteSecondName(folder.Get(), file.Get()), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MayWriteSecondNameRows,
    ::testing::Values(SecondNameRow{"OwnersOwnFileInTheirOwnFolder", kAlicesFolder, kAlices, true},
                      SecondNameRow{"AnotherUsersFileInAUsersFolder", kAlicesFolder, kBobs, false},
                      SecondNameRow{"TheSystemsFileInAUsersFolder", kAlicesFolder, kSystems, false},
                      SecondNameRow{"OwnersFileInAFolderUsersMayModify", kAdministratorsUsersModify,
                                    kAdministrators, false}),
    RowName());

// What Users get in a system folder: FILE_GENERIC_READ with FILE_GENERIC_EXECUTE.
constexpr DWORD kReadAndRun = 0x1200a9;

// An object ACE's trustee sits after its GUIDs: only its rights are read,
// and whoever it names counts as another user. SDDL under Wine writes none.
TEST(OthersMayWrite, CountsAnObjectGrantOfWriteRightsAsAnotherUsers) {
  struct Row {
    const char* name;
    DWORD rights;
    bool others_may_write;
  };
  for (const Row& row :
       {Row{"write", FILE_GENERIC_WRITE, true}, Row{"read and run", kReadAndRun, false}}) {
    SCOPED_TRACE(row.name);
    const Descriptor owner(kAlices);
    PSID alice = nullptr;
    BOOL defaulted = FALSE;
    ASSERT_NE(GetSecurityDescriptorOwner(owner.Get(), &alice, &defaulted), FALSE);
    alignas(DWORD) BYTE acl_bytes[256] = {};
    auto* acl = reinterpret_cast<PACL>(acl_bytes);
    ASSERT_NE(InitializeAcl(acl, sizeof acl_bytes, ACL_REVISION_DS), FALSE);
    ASSERT_NE(AddAccessAllowedAce(acl, ACL_REVISION_DS, FILE_ALL_ACCESS, alice), FALSE);
    // Header, rights, no GUIDs (flags 0), then the trustee, as Windows lays it out.
    alignas(DWORD) BYTE ace[64] = {};
    const DWORD sid_size = GetLengthSid(alice);
    const auto ace_size = static_cast<WORD>(3 * sizeof(DWORD) + sid_size);
    const ACE_HEADER header{ACCESS_ALLOWED_OBJECT_ACE_TYPE, 0, ace_size};
    std::memcpy(ace, &header, sizeof header);
    std::memcpy(ace + sizeof header, &row.rights, sizeof row.rights);
    ASSERT_NE(CopySid(sid_size, ace + 3 * sizeof(DWORD), alice), FALSE);
    ASSERT_NE(AddAce(acl, ACL_REVISION_DS, MAXDWORD, ace, ace_size), FALSE);
    SECURITY_DESCRIPTOR folder{};
    ASSERT_NE(InitializeSecurityDescriptor(&folder, SECURITY_DESCRIPTOR_REVISION), FALSE);
    ASSERT_NE(SetSecurityDescriptorOwner(&folder, alice, FALSE), FALSE);
    ASSERT_NE(SetSecurityDescriptorDacl(&folder, TRUE, acl, FALSE), FALSE);
    EXPECT_EQ(OthersMayWrite(&folder), row.others_may_write);
  }
}

// A refusal names the accounts: a name where the system has one, the SID
// where it has none.
TEST(OwnerName, IsTheAccountNameOrTheSid) {
  const Descriptor administrators(kAdministrators);
  const Descriptor alice(kAlices);
  const Descriptor nobody(L"D:(A;;FA;;;WD)");
  EXPECT_EQ(OwnerName(administrators.Get()), "BUILTIN\\Administrators");
  EXPECT_EQ(OwnerName(alice.Get()), ALICE);
  EXPECT_EQ(OwnerName(nobody.Get()), "nobody");
}

}  // namespace
}  // namespace quorvel::test
