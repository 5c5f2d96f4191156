// Display mode switching against the display under Wine: a real switch and its restore, and the
// box for a mode the display does not offer.
#include "shell/display_mode.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <future>

#include "shell/win_test_util.h"

namespace {

DEVMODEA CurrentMode() {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
  return mode;
}

TEST(SwitchDisplayModeOnWine, SwitchesToAnOfferedModeAndRestores) {
  const DEVMODEA before = CurrentMode();
  DEVMODEA other{};
  other.dmSize = sizeof other;
  bool found = false;
  for (DWORD n = 0; !found && EnumDisplaySettingsA(nullptr, n, &other); ++n)
    found = other.dmBitsPerPel != before.dmBitsPerPel && other.dmBitsPerPel > 8;
  if (!found)
    GTEST_SKIP() << "the display offers one depth only";

  ASSERT_TRUE(SwitchDisplayMode(other.dmPelsWidth, other.dmPelsHeight, other.dmBitsPerPel,
                                other.dmDisplayFrequency));
  EXPECT_EQ(CurrentMode().dmBitsPerPel, other.dmBitsPerPel);
  EXPECT_TRUE(SwitchDisplayMode(0, 0, 0, 0));
  EXPECT_EQ(CurrentMode().dmBitsPerPel, before.dmBitsPerPel);
  EXPECT_EQ(CurrentMode().dmPelsWidth, before.dmPelsWidth);
}

TEST(SwitchDisplayModeOnWine, AModeNotOfferedShowsTheBoxAndChangesNothing) {
  const DEVMODEA before = CurrentMode();
  auto box = std::async(std::launch::async, [] { return AnswerBox("Resolution Switching Error"); });
  EXPECT_FALSE(SwitchDisplayMode(12345, 678, 32, 0));
  EXPECT_EQ(box.get().text, "The video mode 12345x678x32 0Hz is not supported\n");
  EXPECT_EQ(CurrentMode().dmBitsPerPel, before.dmBitsPerPel);
  EXPECT_EQ(CurrentMode().dmPelsWidth, before.dmPelsWidth);
}

} // namespace
