// The bytes of one of the program's own resources, as the loader maps them.
#pragma once

#include <windows.h>

#include <span>

namespace quorvel::win32 {

// Resource `id` of `type` (RT_RCDATA, RT_BITMAP...); empty where it is missing.
// The view stays valid while the program runs.
inline std::span<const BYTE> ResourceBytes(int id, const wchar_t* type) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  return {static_cast<const BYTE*>(bytes), SizeofResource(module, found)};
}

}  // namespace quorvel::win32
