// The monitors as the system describes them, turned into the list the layout works from: by the
// whole monitor, however much of it task bars and docked bars take, and with the primary's place.
#include "shell/monitors_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

MONITORINFO Info(RECT monitor, RECT work, bool primary) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  info.rcMonitor = monitor;
  info.rcWork = work;
  info.dwFlags = primary ? MONITORINFOF_PRIMARY : 0;
  return info;
}

TEST(AddMonitor, ListsEachWholeMonitorAndThePrimarysPlace) {
  struct Case {
    const char* name;
    std::vector<MONITORINFO> infos;
    std::vector<RECT> rects;
    int32_t primary;
  };
  const Case cases[] = {
      {"a task bar along the bottom",
       {Info({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true)},
       {{0, 0, 1920, 1080}},
       0},
      {"a bar docked left of a second monitor left of the primary",
       {Info({0, 0, 1024, 768}, {0, 40, 1024, 768}, true),
        Info({-1280, -200, 0, 824}, {-1180, -200, 0, 824}, false)},
       {{0, 0, 1024, 768}, {-1280, -200, 0, 824}},
       0},
      {"the primary listed second, its task bar on top",
       {Info({1024, 0, 2048, 768}, {1024, 0, 2048, 768}, false),
        Info({0, 0, 1024, 768}, {0, 30, 1024, 768}, true)},
       {{1024, 0, 2048, 768}, {0, 0, 1024, 768}},
       1},
  };
  for (const Case& c : cases) {
    MonitorList list;
    for (const MONITORINFO& info : c.infos)
      EXPECT_TRUE(AddMonitor(&list, info)) << c.name;
    ASSERT_EQ(list.count, static_cast<int32_t>(c.rects.size())) << c.name;
    EXPECT_EQ(list.primary, c.primary) << c.name;
    for (size_t i = 0; i < c.rects.size(); ++i) {
      const ScreenRect& got = list.rects[i];
      const RECT& want = c.rects[i];
      EXPECT_EQ(got.left, want.left) << c.name << ", monitor " << i;
      EXPECT_EQ(got.top, want.top) << c.name << ", monitor " << i;
      EXPECT_EQ(got.right, want.right) << c.name << ", monitor " << i;
      EXPECT_EQ(got.bottom, want.bottom) << c.name << ", monitor " << i;
    }
  }
}

TEST(AddMonitor, AFullListTakesNoMore) {
  MonitorList list;
  const MONITORINFO info = Info({0, 0, 640, 480}, {0, 0, 640, 440}, false);
  for (int32_t i = 0; i < MAX_MONITORS; ++i)
    ASSERT_TRUE(AddMonitor(&list, info));
  EXPECT_FALSE(AddMonitor(&list, Info({640, 0, 1280, 480}, {640, 0, 1280, 480}, true)));
  EXPECT_EQ(list.count, MAX_MONITORS);
  EXPECT_EQ(list.primary, 0);
}

} // namespace
