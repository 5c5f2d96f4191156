// Reading XScreenSaver's "Grab desktop images" setting from the text of its files.
#include "image/grab_setting.h"

#include <gtest/gtest.h>

namespace {

TEST(GrabSetting, ReadsTheSettingAsTheDaemonWritesIt) {
  const struct {
    const char* text;
    bool found;
    bool value;
  } cases[] = {
      {"grabDesktopImages:\tTrue\n", true, true},
      {"mode: one\ngrabDesktopImages:  False\nlock: True\n", true, false},
      {"*grabDesktopImages:\ton\n", true, true},
      {"xscreensaver.grabDesktopImages: YES\n", true, true},
      {"GrabDesktopImages: 0", true, false},
      // The last line wins, as in a resource database.
      {"grabDesktopImages: True\ngrabDesktopImages: False\n", true, false},
      {"! grabDesktopImages: True\n# grabDesktopImages: True\n", false, false},
      {"grabDesktopImages: maybe\n", false, false},
      {"grabDesktopImagesToo: True\n", false, false},
      {"programs: \"X\" x -root \\\n  grabDesktopImages: True \\n\\\n", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    bool value = false;
    EXPECT_EQ(ReadXScreenSaverBoolean(c.text, "grabDesktopImages", &value), c.found) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

} // namespace
