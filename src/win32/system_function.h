// A system function found at run time: for what older Windows lacks, and for
// libraries loaded only when they are needed.
#pragma once

#include <windows.h>

namespace quorvel::win32 {

template <typename Function>
Function* SystemFunction(HMODULE module, const char* name) {
  FARPROC found = module != nullptr ? GetProcAddress(module, name) : nullptr;
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(found));
}

// Newer Windows scales per monitor; Windows 7 has only the system's DPI, so
// the calls for it are looked up at run time.
template <typename Function>
Function* User32Function(const char* name) {
  return SystemFunction<Function>(GetModuleHandleW(L"user32.dll"), name);
}

}  // namespace quorvel::win32
