#include "nt_open_win32.h"

#include "win32/system_function.h"

namespace quorvel {
namespace {

using CreateFileFunction = decltype(NtCreateFile);
using StatusToErrorFunction = decltype(RtlNtStatusToDosError);

// ntdll is mapped into every process; its functions are looked up there.
HMODULE Ntdll() { return GetModuleHandleW(L"ntdll.dll"); }

// Older systems and Wine refuse the attribute; once refused, it is left out.
bool& DontReparseRefused() {
  static bool refused = false;
  return refused;
}

NTSTATUS Create(HANDLE root, std::wstring_view name, const OpenKind& kind, ULONG attributes,
                Handle& opened) {
  static auto* const create = win32::SystemFunction<CreateFileFunction>(Ntdll(), "NtCreateFile");
  if (create == nullptr) return kStatusInvalidParameter;
  ObjectAttributes object(root, name, attributes);
  IO_STATUS_BLOCK io{};
  HANDLE handle = nullptr;
  const NTSTATUS status =
      create(&handle, kind.access, object.Get(), &io, nullptr, FILE_ATTRIBUTE_NORMAL, kind.share,
             kind.disposition, kind.options, nullptr, 0);
  opened.reset(NT_SUCCESS(status) ? handle : nullptr);
  return status;
}

}  // namespace

ObjectAttributes::ObjectAttributes(HANDLE root, std::wstring_view name, ULONG attributes) {
  const auto bytes = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  name_ = {bytes, bytes, const_cast<wchar_t*>(name.data())};  // NOLINT(*-const-cast): read only
  quality_ = {sizeof quality_, SecurityAnonymous, SECURITY_STATIC_TRACKING, FALSE};
  attributes_ = {sizeof attributes_, root, &name_, attributes | OBJ_CASE_INSENSITIVE, nullptr,
                 &quality_};
}

NTSTATUS OpenRelative(HANDLE root, std::wstring_view name, const OpenKind& kind, Handle& opened) {
  if (kind.dont_reparse && !DontReparseRefused()) {
    const NTSTATUS status = Create(root, name, kind, OBJ_DONT_REPARSE, opened);
    if (status != kStatusInvalidParameter) return status;
    DontReparseRefused() = true;
  }
  return Create(root, name, kind, 0, opened);
}

DWORD Win32Error(NTSTATUS status) {
  static auto* const convert =
      win32::SystemFunction<StatusToErrorFunction>(Ntdll(), "RtlNtStatusToDosError");
  return convert != nullptr ? convert(status) : ERROR_GEN_FAILURE;
}

}  // namespace quorvel
