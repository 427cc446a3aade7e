// Holds a file open for reading until its standard input closes, the way
// another program keeps the ban list open: without sharing, as a program that
// keeps it from being written, or with "shared", sharing reading and writing,
// as the game or an editor does. With "check" it holds nothing and says, by
// its status, whether another program holds the file from being written: 0
// held, 3 free, 1 not there.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr int kHeld = 0;
constexpr int kFree = 3;
constexpr int kMissing = 1;

int Check(const wchar_t* path) {
  HANDLE file =
      CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return kFree;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION ? kHeld : kMissing;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {  // NOLINT(readability-identifier-naming): fixed name
  if (argc != 2 && argc != 3) return 2;
  if (argc == 3 && std::wcscmp(argv[2], L"check") == 0) return Check(argv[1]);
  const bool shared = argc == 3 && std::wcscmp(argv[2], L"shared") == 0;
  if (argc == 3 && !shared) return 2;
  const DWORD sharing = shared ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
  HANDLE file = CreateFileW(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  std::puts("held");
  std::fflush(stdout);
  for (int c = 0; c != EOF;) c = std::getchar();
  CloseHandle(file);
  return 0;
}
