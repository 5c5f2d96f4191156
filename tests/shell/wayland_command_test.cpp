// The Wayland program's command line: its own options, the effect's table read through the same
// reader as the X11 program's, and the X11 contract's options refused.
#include "shell/wayland_command.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "liquid/effect_settings.h"
#include "liquid/liquid_options.h"
#include "liquid/liquid_saver.h"

namespace {

struct CommandCase {
  const char* name;
  std::vector<const char*> words;
  bool accepted;
  bool fullscreen;
  bool showFrameRate;
  int64_t delayMicroseconds;
  const char* messagePart; // for a refusal
};

std::ostream& operator<<(std::ostream& out, const CommandCase& c) {
  return out << c.name;
}

class WaylandCommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(WaylandCommandLine, ReadsItsOptionsAndRefusesOthers) {
  std::vector<const char*> argv = {"meniscus-wayland"};
  argv.insert(argv.end(), GetParam().words.begin(), GetParam().words.end());
  EffectSettings settings;
  const LiquidOptions options(settings);
  WaylandCommand command;
  std::string message;
  const bool accepted = ParseWaylandCommandLine(static_cast<int>(argv.size()), argv.data(),
                                                options.Table(), &command, &message);
  ASSERT_EQ(accepted, GetParam().accepted) << message;
  if (!accepted) {
    EXPECT_NE(message.find(GetParam().messagePart), std::string::npos) << message;
    return;
  }
  EXPECT_EQ(command.fullscreen, GetParam().fullscreen);
  EXPECT_EQ(command.showFrameRate, GetParam().showFrameRate);
  EXPECT_EQ(command.delayMicroseconds, GetParam().delayMicroseconds);
}

INSTANTIATE_TEST_SUITE_P(
    Words, WaylandCommandLine,
    ::testing::Values(
        CommandCase{"Nothing", {}, true, false, false, 0, ""},
        CommandCase{"FullscreenAndOneDash", {"--fullscreen", "-fps"}, true, true, true, 0, ""},
        CommandCase{"LastWordWinsAndInlineValue",
                    {"--fps", "--no-fps", "--delay=20000"},
                    true,
                    false,
                    false,
                    20000,
                    ""},
        CommandCase{"NegativeDelayKeepsTheDefault", {"--delay", "-1"}, true, false, false, 0, ""},
        CommandCase{"MissingValue", {"--delay"}, false, false, false, 0, "needs a value"},
        CommandCase{"X11Target", {"-root"}, false, false, false, 0, "unknown option \"-root\""},
        CommandCase{
            "SwitchWithValue", {"--fullscreen=yes"}, false, false, false, 0, "takes no value"},
        CommandCase{"UnknownEffectOption",
                    {"--complexities", "20"},
                    false,
                    false,
                    false,
                    0,
                    "unknown option \"--complexities\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaylandCommandLine, TheEffectsOptionsReachItsSettings) {
  LiquidSaver saver;
  const LiquidOptions options(saver.state.settings);
  const char* argv[] = {"meniscus-wayland", "--complexity", "50", "--texture", "desktop"};
  WaylandCommand command;
  std::string message;
  ASSERT_TRUE(ParseWaylandCommandLine(5, argv, options.Table(), &command, &message));
  EXPECT_EQ(saver.state.settings.complexity, 50.0f);
  EXPECT_EQ(saver.state.settings.textureMode, TextureDesktop);
}

TEST(WaylandCommandLine, AValueThatDoesNotReadIsSaidAndKeepsTheDefault) {
  LiquidSaver saver;
  const LiquidOptions options(saver.state.settings);
  const char* argv[] = {"meniscus-wayland", "--complexity", "2000", "--delay", "soon"};
  WaylandCommand command;
  std::string message;
  ASSERT_TRUE(ParseWaylandCommandLine(5, argv, options.Table(), &command, &message));
  ASSERT_EQ(command.warnings.size(), 2u);
  EXPECT_NE(command.warnings[0].find("--complexity takes a number from 20 to 640"),
            std::string::npos);
  EXPECT_EQ(saver.state.settings.complexity, 100.0f);
  EXPECT_EQ(command.delayMicroseconds, 0);
}

TEST(WaylandUsage, SaysWhatGnomeUsersGetAndListsEveryOption) {
  EffectSettings settings;
  const LiquidOptions options(settings);
  const std::string usage = WaylandUsage("meniscus-wayland", options.Table());
  for (const char* part :
       {"--fullscreen", "--fps", "--delay N", "--complexity N", "--texture", "--sysinfo",
        "notifications can cover", "swayidle", "hypridle", "org.gnome.Mutter.IdleMonitor"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
}

} // namespace
