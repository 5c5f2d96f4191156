// The "Desktop" background where the desktop cannot be read (no display for the snapshot here):
// the Linux programs ask for the chrome map instead; otherwise the background stays empty, as
// on Windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "liquid/effect_settings.h"
#include "liquid/liquid_saver.h"

namespace {

struct UnreadableDesktopCase {
  const char* name;
  bool chromeWithoutDesktop;
  int32_t textureAfter;
};

// Shown by the test runner for the parameter, which would otherwise be named by its bytes.
void PrintTo(const UnreadableDesktopCase& c, std::ostream* out) {
  *out << c.name;
}

class UnreadableDesktop : public ::testing::TestWithParam<UnreadableDesktopCase> {};

TEST_P(UnreadableDesktop, PrepareLeavesTheBackgroundEmpty) {
  unsetenv("DISPLAY");
  LiquidSaver saver;
  saver.state.settings.textureMode = TextureDesktop;
  saver.chromeWithoutDesktop = GetParam().chromeWithoutDesktop;
  saver.Prepare();
  EXPECT_EQ(saver.state.settings.textureMode, GetParam().textureAfter);
  EXPECT_FALSE(saver.background.HasPixels());
}

INSTANTIATE_TEST_SUITE_P(Programs, UnreadableDesktop,
                         ::testing::Values(UnreadableDesktopCase{"Windows", false, TextureDesktop},
                                           UnreadableDesktopCase{"Linux", true, TextureChromify}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
