// The window's DPI and its font on a Windows older than the calls for a
// window's own DPI: Wine always has those calls, so the older system's answers
// are given here. And the room the hint's text needs, margins and all.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "window/form.h"
#include "window/win32/controls.h"
#include "window/win32/layout.h"

namespace quorvel::win32 {
namespace {

constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
constexpr UINT kScaledDpi = 144;  // the monitor as the user set it, 150 %
constexpr UINT kPanelDpi = 109;   // the panel's physical density, which nothing is laid out by

// Windows 8.1's GetDpiForMonitor for such a monitor.
HRESULT WINAPI MonitorAt150Percent(HMONITOR /*monitor*/, int type, UINT* dpi_x, UINT* dpi_y) {
  *dpi_x = *dpi_y = type == kEffectiveDpi ? kScaledDpi : kPanelDpi;
  return S_OK;
}

TEST(DpiOf, WithoutTheWindowsDpiIsTheMonitorsAsTheUserSetIt) {
  EXPECT_EQ(DpiOf(GetDesktopWindow(), {.for_monitor = MonitorAt150Percent}), kScaledDpi);
}

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi);
}

// Windows 7 and 8.1 give the message font at the system's DPI only; on a
// monitor of another DPI it is scaled from the system's to the window's.
TEST(MessageLogFont, WithoutTheCallForADpiIsScaledFromTheSystemsDpiToTheWindows) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  const LONG height = metrics.lfMessageFont.lfHeight;
  ASSERT_NE(height, 0);
  const UINT system = SystemDpi();
  for (const UINT dpi : {system, system * 3 / 2, system * 2, system / 2}) {
    const LOGFONTW font = MessageLogFont(dpi, nullptr);
    EXPECT_EQ(font.lfHeight, MulDiv(height, static_cast<int>(dpi), static_cast<int>(system)))
        << dpi << " dpi";
    EXPECT_STREQ(font.lfFaceName, metrics.lfMessageFont.lfFaceName);
  }
}

// A field of the hint's style with margins set by hand; message-only, since the
// unit tests run without a display.
class HintField : public ::testing::Test {
 protected:
  void SetUp() override {
    field_ = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY,
                             0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(field_, nullptr);
  }
  void TearDown() override { DestroyWindow(field_); }

  int WidthWithMargins(WORD left, WORD right) {
    SendMessageW(field_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left, right));
    const auto* hint = std::find_if(
        form::kControls.begin(), form::kControls.end(),
        [](const form::Control& control) { return control.kind == form::ControlKind::kTextField; });
    auto* const font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return TextNeedOf(*hint, field_, font, form::kReferenceDpi).width;
  }

  HWND field_ = nullptr;
};

// The field's own margins are room the text cannot use: without them in its
// need, the hint's end is cut at some fonts.
TEST_F(HintField, NeedsRoomForTheFieldsOwnMargins) {
  const int bare = WidthWithMargins(0, 0);
  struct Margins {
    WORD left;
    WORD right;
  };
  for (const Margins margins : {Margins{3, 0}, Margins{0, 5}, Margins{7, 11}}) {
    EXPECT_EQ(WidthWithMargins(margins.left, margins.right), bare + margins.left + margins.right)
        << margins.left << ", " << margins.right;
  }
}

}  // namespace
}  // namespace quorvel::win32
