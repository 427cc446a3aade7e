// Prints what a screen reader gets from a top-level window through MSAA: one
// line per object, "depth, role, state bits, name, value, default action",
// parted by tabs, in UTF-8. The window is found by its exact title, waiting for it a while.
#include <windows.h>
// After windows.h, which they build on.
#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kWaitSteps = 100;
constexpr DWORD kWaitStepMs = 100;
constexpr int kMaxDepth = 8;

void Print(const std::wstring& text) {
  const int size = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), bytes, nullptr, nullptr);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

// Line breaks inside a text would split its line, so they are spelled out,
// as are tabs and the backslash itself.
std::wstring Escaped(BSTR text) {
  std::wstring escaped;
  for (const wchar_t* c = text; c != nullptr && *c != L'\0'; ++c) {
    if (*c == L'\\') {
      escaped += L"\\\\";
    } else if (*c == L'\t') {
      escaped += L"\\t";
    } else if (*c == L'\n') {
      escaped += L"\\n";
    } else if (*c != L'\r') {
      escaped += *c;
    }
  }
  SysFreeString(text);
  return escaped;
}

std::wstring RoleText(IAccessible* object, const VARIANT& child) {
  VARIANT role;
  VariantInit(&role);
  if (FAILED(object->get_accRole(child, &role)) || role.vt != VT_I4) return L"?";
  wchar_t text[128] = {};
  GetRoleTextW(static_cast<DWORD>(role.lVal), text, 128);
  return text;
}

long State(IAccessible* object, const VARIANT& child) {
  VARIANT state;
  VariantInit(&state);
  if (FAILED(object->get_accState(child, &state)) || state.vt != VT_I4) return 0;
  return state.lVal;
}

void PrintObject(IAccessible* object, const VARIANT& child, int depth) {
  BSTR name = nullptr;
  BSTR value = nullptr;
  BSTR action = nullptr;
  object->get_accName(child, &name);
  object->get_accValue(child, &value);
  object->get_accDefaultAction(child, &action);
  Print(std::to_wstring(depth) + L"\t" + RoleText(object, child) + L"\t" +
        std::to_wstring(State(object, child)) + L"\t" + Escaped(name) + L"\t" + Escaped(value) +
        L"\t" + Escaped(action) + L"\n");
}

// Each window's client object, as the system's proxies give it, then its
// child windows in z-order: the windows are where the proxies' tree lies.
void Walk(HWND window, int depth) {
  IAccessible* object = nullptr;
  if (SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                           IID_IAccessible, reinterpret_cast<void**>(&object)))) {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    PrintObject(object, self, depth);
    object->Release();
  }
  if (depth >= kMaxDepth) return;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    Walk(child, depth + 1);
  }
}

HWND WaitForWindow(const wchar_t* title) {
  for (int step = 0; step < kWaitSteps; ++step) {
    if (HWND window = FindWindowW(nullptr, title)) return window;
    Sleep(kWaitStepMs);
  }
  return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {  // NOLINT(readability-identifier-naming): fixed name
  if (argc != 2) return 2;
  HWND window = WaitForWindow(argv[1]);
  if (window == nullptr) return 1;
  CoInitialize(nullptr);
  Walk(window, 0);
  std::fflush(stdout);
  CoUninitialize();
  return 0;
}
