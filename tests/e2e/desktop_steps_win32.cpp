// Loaded into a running program by change_desktop, changes the desktop from
// inside it as the control panel does, each step announced to every window as
// Windows announces it: Wine keeps the colours and metrics a process has read,
// so a change made by another process would never reach it. The steps:
//   colours INDEX=RRGGBB,...  SetSysColors, which broadcasts WM_SYSCOLORCHANGE
//   message-font PIXELS       the message font this many pixels high at 96 dpi
//                             (SPI_SETNONCLIENTMETRICS, which broadcasts WM_SETTINGCHANGE)
//   italic-message-font PIXELS the same in italics
//   quiet-message-font PIXELS the same upright, announced to no one
//   icon-font PIXELS          the icon-title font the same way (SPI_SETICONTITLELOGFONT)
//   theming off|on            visual styles, as a high-contrast scheme turns them off
//                             (EnableTheming, which sends WM_THEMECHANGED)
//   announce MESSAGE [SPI]    only the message, with nothing changed: "theme"
//                             (WM_THEMECHANGED), "colours" (WM_SYSCOLORCHANGE) or
//                             "setting" (WM_SETTINGCHANGE for the SPI_ number given)
//   button-hears colours      announces WM_SYSCOLORCHANGE as above, and succeeds only
//                             if the program's button received it: Windows sends it
//                             to top-level windows alone, which must pass it on
// Colours and the quiet font last until the session ends; the fonts announced
// are written to the user's profile, since Wine announces only those.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr int kReferenceDpi = 96;
constexpr UINT kAnnounceTimeoutMs = 5000;
constexpr UINT kAnnounced = SPIF_UPDATEINIFILE | SPIF_SENDCHANGE;

long Number(const wchar_t* text, int base = 10) { return std::wcstol(text, nullptr, base); }

// "5=000000,8=ffffff": pairs of a COLOR_ index and an RGB colour in hex.
bool SetColours(const wchar_t* pairs) {
  std::vector<int> indexes;
  std::vector<COLORREF> colours;
  for (const wchar_t* pair = pairs; *pair != L'\0';) {
    wchar_t* end = nullptr;
    indexes.push_back(static_cast<int>(std::wcstol(pair, &end, 10)));
    if (*end != L'=') return false;
    const auto rgb = static_cast<unsigned long>(std::wcstoul(end + 1, &end, 16));
    colours.push_back(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    if (*end == L',') ++end;
    pair = end;
  }
  return SetSysColors(static_cast<int>(indexes.size()), indexes.data(), colours.data()) != 0;
}

LONG Height(const wchar_t* pixels) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return -MulDiv(static_cast<int>(Number(pixels)), dpi, kReferenceDpi);
}

bool SetMessageFont(const wchar_t* pixels, UINT announce, BYTE italic = FALSE) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) == 0) {
    return false;
  }
  metrics.lfMessageFont.lfHeight = Height(pixels);
  metrics.lfMessageFont.lfItalic = italic;
  return SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics, announce) != 0;
}

bool SetIconTitleFont(const wchar_t* pixels) {
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0) == 0) return false;
  font.lfHeight = Height(pixels);
  return SystemParametersInfoW(SPI_SETICONTITLELOGFONT, sizeof font, &font, kAnnounced) != 0;
}

bool SetTheming(const wchar_t* state) {
  HMODULE uxtheme = LoadLibraryW(L"uxtheme.dll");
  if (uxtheme == nullptr) return false;
  auto* const enable = reinterpret_cast<HRESULT(WINAPI*)(BOOL)>(
      reinterpret_cast<void*>(GetProcAddress(uxtheme, "EnableTheming")));
  const bool on = std::wcscmp(state, L"on") == 0;
  const bool done = (on || std::wcscmp(state, L"off") == 0) && enable != nullptr &&
                    SUCCEEDED(enable(on ? TRUE : FALSE));
  FreeLibrary(uxtheme);
  return done;
}

bool Announce(const wchar_t* what, const wchar_t* action) {
  UINT message = 0;
  WPARAM wparam = 0;
  if (std::wcscmp(what, L"theme") == 0) {
    message = WM_THEMECHANGED;
  } else if (std::wcscmp(what, L"colours") == 0) {
    message = WM_SYSCOLORCHANGE;
  } else if (std::wcscmp(what, L"setting") == 0 && action != nullptr) {
    message = WM_SETTINGCHANGE;
    wparam = static_cast<WPARAM>(Number(action, 0));
  } else {
    return false;
  }
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, message, wparam, 0, SMTO_ABORTIFHUNG, kAnnounceTimeoutMs,
                      &result);
  return true;
}

// The button being watched, its own procedure, and whether it heard the change.
HWND watched_button = nullptr;
WNDPROC button_procedure = nullptr;
volatile LONG button_heard = 0;

LRESULT CALLBACK WatchButton(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SYSCOLORCHANGE) InterlockedExchange(&button_heard, 1);
  return CallWindowProcW(button_procedure, window, message, wparam, lparam);
}

BOOL CALLBACK FindButton(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  HWND button = FindWindowExW(window, nullptr, L"Button", nullptr);
  if (button == nullptr) return TRUE;
  *reinterpret_cast<HWND*>(found) = button;
  return FALSE;
}

bool ButtonHears(const wchar_t* what) {
  if (std::wcscmp(what, L"colours") != 0) return false;
  EnumWindows(FindButton, reinterpret_cast<LPARAM>(&watched_button));
  if (watched_button == nullptr) return false;
  InterlockedExchange(&button_heard, 0);
  button_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(watched_button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchButton)));
  if (button_procedure == nullptr) return false;
  Announce(what, nullptr);
  SetWindowLongPtrW(watched_button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(button_procedure));
  return InterlockedCompareExchange(&button_heard, 0, 0) != 0;
}

bool RunStep(const wchar_t* step, const wchar_t* value, const wchar_t* action) {
  if (value == nullptr) return false;
  if (std::wcscmp(step, L"colours") == 0) return SetColours(value);
  if (std::wcscmp(step, L"message-font") == 0) return SetMessageFont(value, kAnnounced);
  if (std::wcscmp(step, L"italic-message-font") == 0) {
    return SetMessageFont(value, kAnnounced, TRUE);
  }
  if (std::wcscmp(step, L"quiet-message-font") == 0) return SetMessageFont(value, 0);
  if (std::wcscmp(step, L"icon-font") == 0) return SetIconTitleFont(value);
  if (std::wcscmp(step, L"theming") == 0) return SetTheming(value);
  if (std::wcscmp(step, L"announce") == 0) return Announce(value, action);
  if (std::wcscmp(step, L"button-hears") == 0) return ButtonHears(value);
  return false;
}

}  // namespace

// The steps, separated by spaces, in the program's memory; 0 when all were
// done, else the number of the step that failed.
extern "C" __declspec(dllexport) DWORD WINAPI RunSteps(void* steps) {
  std::vector<std::wstring> words;
  std::wstring word;
  for (const auto* letter = static_cast<const wchar_t*>(steps); *letter != L'\0'; ++letter) {
    if (*letter != L' ') {
      word += *letter;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  DWORD step = 1;
  for (std::size_t i = 0; i < words.size(); ++step) {
    const wchar_t* value = i + 1 < words.size() ? words[i + 1].c_str() : nullptr;
    const bool setting = value != nullptr && words[i + 1] == L"setting";
    const wchar_t* action = setting && i + 2 < words.size() ? words[i + 2].c_str() : nullptr;
    if (!RunStep(words[i].c_str(), value, action)) return step;
    i += setting ? 3 : 2;
  }
  return 0;
}
