// Holds a file open without sharing until its standard input closes, the way
// another program can keep the ban list from being written.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {  // NOLINT(readability-identifier-naming): fixed name
  if (argc != 2) return 2;
  HANDLE file =
      CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  std::puts("held");
  std::fflush(stdout);
  for (int c = 0; c != EOF;) c = std::getchar();
  CloseHandle(file);
  return 0;
}
