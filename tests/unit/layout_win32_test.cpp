// The window's DPI on a Windows older than the window's own DPI call: Wine
// always has that call, so the older system's answers are given here.
#include <windows.h>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quorvel::win32
