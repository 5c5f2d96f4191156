#include "shell/saver_app.h"

#include <gtest/gtest.h>

#include "config/settings_dialog_host.h"
#include "liquid/liquid_saver.h"

TEST(SaverApp, BareFrameworkRunsASaverThatDrawsNothing) {
  SaverApp app;
  EXPECT_EQ(app.Init(nullptr, nullptr), HR_OK);
  EXPECT_EQ(app.Update(nullptr, nullptr), HR_OK);
  EXPECT_EQ(app.Render(nullptr, nullptr), HR_OK);
  EXPECT_EQ(app.Shutdown(nullptr, nullptr), HR_OK);
  // Without an effect's pages the settings dialog's hooks add nothing and handle nothing.
  SettingsPages noPages;
  SettingsDialog dialog;
  EXPECT_EQ(noPages.CreatePages(dialog, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(noPages.PageProc(dialog, nullptr, 0, 0, 0), 0);
}

TEST(SaverApp, StartsWithTheFrameworkDefaults) {
  SaverApp app;
  EXPECT_TRUE(app.notReady);
  EXPECT_FALSE(app.suspended);
  EXPECT_EQ(app.spareSetting0, 1);
  EXPECT_EQ(app.spareSetting3, 1);
  EXPECT_EQ(app.showFrameRate, 0);
  EXPECT_EQ(app.stopWhenMonitorOff, 1);
  EXPECT_EQ(app.disableAutoUpdate, 0);
  EXPECT_EQ(app.spareSetting5, 1.0f);
  EXPECT_EQ(app.limitFrameRate, 1);
  EXPECT_STREQ(app.resolutionText, "Current display mode");
  EXPECT_STREQ(app.latestVersion, "");
  EXPECT_STREQ(app.promptedVersion, "");
  EXPECT_FALSE(app.pageRequest);
  // A dialog's tab set starts empty.
  SettingsDialog dialog;
  EXPECT_EQ(dialog.pageSet.count, 0);
  EXPECT_EQ(dialog.pageSet.current, -1);
  EXPECT_EQ(dialog.pageSet.dialogProc, nullptr);
}

TEST(SaverApp, VersionTextIsTheProgramsVersion) {
  SaverApp app;
  EXPECT_EQ(app.VersionText(), "2.1");
}

TEST(LiquidSaver, DestroysCleanlyWithoutARun) {
  SaverApp* app = new LiquidSaver;
  delete app; // through the virtual destructor, as start-up does
}
