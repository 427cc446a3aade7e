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

}  // namespace quorvel::win32
