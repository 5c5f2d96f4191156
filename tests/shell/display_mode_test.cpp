// Display mode switching over a scripted driver: the order of attempts, the restores and the
// messages; and the reading of the settings text.
#include "shell/display_mode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/encoded_text.h"
#include "literals.h"

namespace {

// A display that offers a list of modes and answers the changes from a script; every call is
// written down.
struct ScriptedDisplay {
  std::vector<DisplayMode> modes;
  std::vector<int32_t> changeResults; // one per change, in order
  std::vector<std::string> calls;
  int32_t lastEnumerated = -1;
  size_t nextChange = 0;

  DisplayModeDriver Driver() {
    DisplayModeDriver driver;
    driver.context = this;
    driver.enumerateMode = [](void* context, uint32_t n, DisplayMode* mode) {
      auto* self = static_cast<ScriptedDisplay*>(context);
      self->calls.push_back("enumerate " + std::to_string(n));
      if (n >= self->modes.size())
        return false;
      *mode = self->modes[n];
      self->lastEnumerated = static_cast<int32_t>(n);
      return true;
    };
    driver.changeToFound = [](void* context, uint32_t fields) {
      auto* self = static_cast<ScriptedDisplay*>(context);
      char text[64];
      std::snprintf(text, sizeof text, "change mode %d fields %#x", self->lastEnumerated, fields);
      self->calls.push_back(text);
      return self->changeResults.at(self->nextChange++);
    };
    driver.restoreStored = [](void* context) {
      static_cast<ScriptedDisplay*>(context)->calls.push_back("restore");
      return DISPLAY_CHANGE_SUCCESSFUL;
    };
    driver.showError = [](void* context, const char* text, const char* caption) {
      static_cast<ScriptedDisplay*>(context)->calls.push_back(std::string("box ") + caption + ": " +
                                                              text);
    };
    return driver;
  }

  bool Switch(int32_t width, int32_t height, int32_t bits, int32_t refresh) {
    return SwitchDisplayModeWith(Driver(), width, height, bits, refresh);
  }
};

using Calls = std::vector<std::string>;

ScriptedDisplay DisplayWith(std::vector<int32_t> changeResults) {
  ScriptedDisplay display;
  display.modes = {{640, 480, 16, 60}, {800, 600, 32, 0}, {800, 600, 32, 75}};
  display.changeResults = std::move(changeResults);
  return display;
}

TEST(SwitchDisplayMode, AZeroWidthHeightOrDepthRestoresWithoutEnumerating) {
  const DisplayMode requests[] = {
      {0, 0, 0, 0}, {0, 480, 16, 60}, {640, 0, 16, 60}, {640, 480, 0, 60}};
  for (const DisplayMode& r : requests) {
    ScriptedDisplay display = DisplayWith({});
    EXPECT_TRUE(display.Switch(r.width, r.height, r.bitsPerPixel, r.refreshRate));
    EXPECT_EQ(display.calls, Calls{"restore"});
  }
}

TEST(SwitchDisplayMode, AttemptsInOrderUntilOneIsAccepted) {
  struct Case {
    std::vector<int32_t> results;
    Calls changes;
  };
  const Case cases[] = {
      {{DISPLAY_CHANGE_SUCCESSFUL}, {"change mode 2 fields 0"}},
      {{DISPLAY_CHANGE_BADMODE, DISPLAY_CHANGE_SUCCESSFUL},
       {"change mode 2 fields 0", "change mode 2 fields 0x1c0000"}},
      {{DISPLAY_CHANGE_BADMODE, DISPLAY_CHANGE_FAILED, DISPLAY_CHANGE_SUCCESSFUL,
        DISPLAY_CHANGE_SUCCESSFUL},
       {"change mode 2 fields 0", "change mode 2 fields 0x1c0000", "change mode 2 fields 0x40000",
        "change mode 2 fields 0x180000"}},
  };
  for (const Case& c : cases) {
    ScriptedDisplay display = DisplayWith(c.results);
    EXPECT_TRUE(display.Switch(800, 600, 32, 75));
    Calls expected{"enumerate 0", "enumerate 1", "enumerate 2"};
    expected.insert(expected.end(), c.changes.begin(), c.changes.end());
    EXPECT_EQ(display.calls, expected);
  }
}

TEST(SwitchDisplayMode, ARefusedDepthReportsItsCode) {
  struct Case {
    int32_t depthResult;
    const char* message;
  };
  const Case cases[] = {
      {DISPLAY_CHANGE_RESTART, "You must change your video mode to 640x480x16 60Hz and then "
                               "restart\n"},
      {DISPLAY_CHANGE_BADMODE, "The video mode 640x480x16 60Hz is not supported\n"},
      {DISPLAY_CHANGE_FAILED, "Hardware failed to change to 640x480x16 60Hz\n"},
      {-4, "Failed to change to 640x480x16 60Hz - unknown reason\n"},
  };
  for (const Case& c : cases) {
    ScriptedDisplay display =
        DisplayWith({DISPLAY_CHANGE_BADMODE, DISPLAY_CHANGE_BADMODE, c.depthResult});
    EXPECT_FALSE(display.Switch(640, 480, 16, 60));
    const Calls expected{"enumerate 0", "change mode 0 fields 0", "change mode 0 fields 0x1c0000",
                         "change mode 0 fields 0x40000",
                         std::string("box Resolution Switching Error: ") + c.message};
    EXPECT_EQ(display.calls, expected);
  }
}

TEST(SwitchDisplayMode, ARefusedSizeAfterTheDepthChangeRestoresTheEarlierMode) {
  ScriptedDisplay display = DisplayWith({DISPLAY_CHANGE_BADMODE, DISPLAY_CHANGE_BADMODE,
                                         DISPLAY_CHANGE_SUCCESSFUL, DISPLAY_CHANGE_RESTART});
  EXPECT_FALSE(display.Switch(640, 480, 16, 60));
  const Calls expected{"enumerate 0",
                       "change mode 0 fields 0",
                       "change mode 0 fields 0x1c0000",
                       "change mode 0 fields 0x40000",
                       "change mode 0 fields 0x180000",
                       "restore",
                       "box Resolution Switching Error: You must change your video mode to "
                       "640x480x16 60Hz and then restart\n"};
  EXPECT_EQ(display.calls, expected);
}

TEST(SwitchDisplayMode, NoMatchingModeChangesNothingAndSaysItIsNotSupported) {
  const DisplayMode requests[] = {{1024, 768, 32, 60}, {800, 600, 32, 60}, {-800, 600, 32, 0}};
  for (const DisplayMode& r : requests) {
    ScriptedDisplay display = DisplayWith({});
    EXPECT_FALSE(display.Switch(r.width, r.height, r.bitsPerPixel, r.refreshRate));
    char box[128];
    std::snprintf(box, sizeof box,
                  "box Resolution Switching Error: The video mode %dx%dx%d %dHz is not "
                  "supported\n",
                  r.width, r.height, r.bitsPerPixel, r.refreshRate);
    const Calls expected{"enumerate 0", "enumerate 1", "enumerate 2", "enumerate 3", box};
    EXPECT_EQ(display.calls, expected);
  }
}

TEST(SwitchDisplayMode, ARefreshRateOfZeroMatchesOnlyAModeReportingZero) {
  ScriptedDisplay display = DisplayWith({DISPLAY_CHANGE_SUCCESSFUL});
  EXPECT_TRUE(display.Switch(800, 600, 32, 0));
  EXPECT_EQ(display.calls, (Calls{"enumerate 0", "enumerate 1", "change mode 1 fields 0"}));
}

TEST(PlanDisplayMode, ReadsTheSettingsText) {
  EncodedText format(literal::DisplayModeFormat);
  EncodedText defaultText(literal::DefaultResolutionText);
  struct Case {
    const char* text;
    bool switchMode;
    bool restoreAtEnd;
    DisplayMode mode;
  };
  const Case cases[] = {
      {defaultText.Text(), false, false, {}},
      {"C", false, false, {}},
      {"Current", false, false, {}},
      {"1024 x 768, 32 bits, 60 Hz", true, true, {1024, 768, 32, 60}},
      {"640 x 480, 16 bits, 0 Hz", true, true, {640, 480, 16, 0}},
      {"1024 x 768", false, true, {}},
      {"", false, true, {}},
      {"current display mode", false, true, {}},
      // Sizes that scan but name no sensible mode never switch.
      {"0 x 0, 32 bits, 60 Hz", false, true, {}},
      {"-1024 x 768, 32 bits, 60 Hz", false, true, {}},
      {"1024 x -768, 32 bits, 60 Hz", false, true, {}},
      {"1024 x 768, 0 bits, 60 Hz", false, true, {}},
  };
  for (const Case& c : cases) {
    const DisplayModePlan plan = PlanDisplayMode(c.text, format.Text());
    EXPECT_EQ(plan.switchMode, c.switchMode) << c.text;
    EXPECT_EQ(plan.restoreAtEnd, c.restoreAtEnd) << c.text;
    if (c.switchMode) {
      EXPECT_EQ(plan.mode.width, c.mode.width) << c.text;
      EXPECT_EQ(plan.mode.height, c.mode.height) << c.text;
      EXPECT_EQ(plan.mode.bitsPerPixel, c.mode.bitsPerPixel) << c.text;
      EXPECT_EQ(plan.mode.refreshRate, c.mode.refreshRate) << c.text;
    }
  }
}

TEST(PlanDisplayMode, TheListsOwnEntriesScanBack) {
  EncodedText format(literal::DisplayModeFormat);
  char entry[256];
  std::snprintf(entry, sizeof entry, format.Text(), 1280, 1024, 16, 85);
  const DisplayModePlan plan = PlanDisplayMode(entry, format.Text());
  EXPECT_TRUE(plan.switchMode);
  EXPECT_EQ(plan.mode.width, 1280);
  EXPECT_EQ(plan.mode.height, 1024);
  EXPECT_EQ(plan.mode.bitsPerPixel, 16);
  EXPECT_EQ(plan.mode.refreshRate, 85);
}

} // namespace
