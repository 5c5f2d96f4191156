// The surfaces' layout over a window's monitors, from a table of monitor arrangements: side by
// side, left of and above the primary, different heights, gaps, monitors outside the window, a
// single monitor, and the three choices.
#include "shell/monitor_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Found by argument lookup, so beside DrawRect in the global namespace.
static std::ostream& operator<<(std::ostream& out, const DrawRect& rect) {
  return out << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}

static bool operator==(const DrawRect& a, const DrawRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

namespace {

struct ExpectedViewport {
  DrawRect area;
  float aspectScale;
};

struct LayoutCase {
  const char* name;
  ScreenRect window;
  std::vector<ScreenRect> monitors;
  int32_t primary;
  int32_t mode;
  std::vector<ExpectedViewport> viewports;
  DrawRect overlay;
};

std::ostream& operator<<(std::ostream& out, const LayoutCase& layoutCase) {
  return out << layoutCase.name;
}

// Xinerama's two heads: 800 x 600 at 0,0 and 640 x 480 to its right, top-aligned.
const ScreenRect WIDE_SCREEN{0, 0, 1440, 600};
const std::vector<ScreenRect> TWO_HEADS = {{0, 0, 800, 600}, {800, 0, 1440, 480}};

const LayoutCase CASES[] = {
    {"one monitor filling the window",
     {0, 0, 800, 600},
     {{0, 0, 800, 600}},
     0,
     MultiMonitorEach,
     {{{0, 0, 800, 600}, 1.0f}},
     {0, 0, 800, 600}},
    {"one monitor, across",
     {0, 0, 1024, 768},
     {{0, 0, 1024, 768}},
     0,
     MultiMonitorAcross,
     {{{0, 0, 1024, 768}, 1.0f}},
     {0, 0, 1024, 768}},
    {"one monitor, primary only",
     {0, 0, 1024, 768},
     {{0, 0, 1024, 768}},
     0,
     MultiMonitorPrimaryOnly,
     {{{0, 0, 1024, 768}, 1.0f}},
     {0, 0, 1024, 768}},
    // The shorter head leaves a gap below it; OpenGL counts rows from the bottom.
    {"two heads of different heights",
     WIDE_SCREEN,
     TWO_HEADS,
     0,
     MultiMonitorEach,
     {{{0, 0, 800, 600}, 1.0f}, {{800, 120, 640, 480}, 1.0f}},
     {0, 0, 800, 600}},
    {"two heads, across",
     WIDE_SCREEN,
     TWO_HEADS,
     0,
     MultiMonitorAcross,
     {{{0, 0, 1440, 600}, 1.8f}},
     {0, 0, 800, 600}},
    {"two heads, primary only",
     WIDE_SCREEN,
     TWO_HEADS,
     0,
     MultiMonitorPrimaryOnly,
     {{{0, 0, 800, 600}, 1.0f}},
     {0, 0, 800, 600}},
    {"the second head primary, primary only",
     WIDE_SCREEN,
     TWO_HEADS,
     1,
     MultiMonitorPrimaryOnly,
     {{{800, 120, 640, 480}, 1.0f}},
     {800, 120, 640, 480}},
    {"three heads",
     {0, 0, 2464, 768},
     {{0, 0, 800, 600}, {800, 0, 1440, 480}, {1440, 0, 2464, 768}},
     0,
     MultiMonitorEach,
     {{{0, 168, 800, 600}, 1.0f}, {{800, 288, 640, 480}, 1.0f}, {{1440, 0, 1024, 768}, 1.0f}},
     {0, 168, 800, 600}},
    // Across: 2464 x 768 over the primary's 800 x 600.
    {"three heads, across",
     {0, 0, 2464, 768},
     {{0, 0, 800, 600}, {800, 0, 1440, 480}, {1440, 0, 2464, 768}},
     0,
     MultiMonitorAcross,
     {{{0, 0, 2464, 768}, 2.40625f}},
     {0, 168, 800, 600}},
    {"a monitor left of the primary",
     {-1024, 0, 800, 768},
     {{0, 0, 800, 600}, {-1024, 0, 0, 768}},
     0,
     MultiMonitorEach,
     {{{1024, 168, 800, 600}, 1.0f}, {{0, 0, 1024, 768}, 1.0f}},
     {1024, 168, 800, 600}},
    {"a monitor above the primary",
     {0, -480, 800, 600},
     {{0, 0, 800, 600}, {0, -480, 640, 0}},
     0,
     MultiMonitorEach,
     {{{0, 0, 800, 600}, 1.0f}, {{0, 600, 640, 480}, 1.0f}},
     {0, 0, 800, 600}},
    {"left and above, across",
     {-640, -480, 800, 600},
     {{0, 0, 800, 600}, {-640, -480, 0, 0}},
     0,
     MultiMonitorAcross,
     {{{0, 0, 1440, 1080}, 1.0f}},
     {640, 0, 800, 600}},
    {"a gap between two monitors",
     {0, 0, 1800, 600},
     {{0, 0, 800, 600}, {1000, 0, 1800, 600}},
     0,
     MultiMonitorEach,
     {{{0, 0, 800, 600}, 1.0f}, {{1000, 0, 800, 600}, 1.0f}},
     {0, 0, 800, 600}},
    {"a gap, across",
     {0, 0, 1800, 600},
     {{0, 0, 800, 600}, {1000, 0, 1800, 600}},
     0,
     MultiMonitorAcross,
     {{{0, 0, 1800, 600}, 2.25f}},
     {0, 0, 800, 600}},
    // A monitor that reaches past the window is cut at its edge; one wholly outside, or empty,
    // has no viewport, and the primary index follows the monitors kept.
    {"monitors outside the window",
     {0, 0, 800, 600},
     {{2000, 0, 2640, 480}, {0, 0, 0, 0}, {0, 0, 800, 600}, {700, 0, 1340, 480}},
     2,
     MultiMonitorEach,
     {{{0, 0, 800, 600}, 1.0f}, {{700, 120, 100, 480}, 1.0f}},
     {0, 0, 800, 600}},
    {"no monitor: the window is one",
     {0, 0, 640, 480},
     {},
     0,
     MultiMonitorEach,
     {{{0, 0, 640, 480}, 1.0f}},
     {0, 0, 640, 480}},
    {"no monitor inside the window",
     {0, 0, 640, 480},
     {{640, 0, 1280, 480}},
     0,
     MultiMonitorEach,
     {{{0, 0, 640, 480}, 1.0f}},
     {0, 0, 640, 480}},
    {"a primary index out of range",
     WIDE_SCREEN,
     TWO_HEADS,
     5,
     MultiMonitorPrimaryOnly,
     {{{0, 0, 800, 600}, 1.0f}},
     {0, 0, 800, 600}},
    {"an unknown choice draws on each monitor",
     WIDE_SCREEN,
     TWO_HEADS,
     0,
     7,
     {{{0, 0, 800, 600}, 1.0f}, {{800, 120, 640, 480}, 1.0f}},
     {0, 0, 800, 600}},
    {"a negative choice draws on each monitor",
     WIDE_SCREEN,
     TWO_HEADS,
     0,
     -1,
     {{{0, 0, 800, 600}, 1.0f}, {{800, 120, 640, 480}, 1.0f}},
     {0, 0, 800, 600}},
};

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, ViewportsAndOverlay) {
  const LayoutCase& c = GetParam();
  const MonitorLayout layout = LayOutMonitors(
      c.window, c.monitors.data(), static_cast<int32_t>(c.monitors.size()), c.primary, c.mode);
  ASSERT_EQ(layout.viewportCount, static_cast<int32_t>(c.viewports.size()));
  for (int32_t i = 0; i < layout.viewportCount; ++i) {
    EXPECT_EQ(layout.viewports[i].area, c.viewports[i].area) << "viewport " << i;
    EXPECT_FLOAT_EQ(layout.viewports[i].aspectScale, c.viewports[i].aspectScale) << i;
  }
  EXPECT_EQ(layout.overlay, c.overlay);
}

INSTANTIATE_TEST_SUITE_P(Arrangements, LayoutTable, ::testing::ValuesIn(CASES));

// One monitor draws exactly as a window of its own always has: the usual aspect, and the whole
// picture of the screen.
TEST(MonitorLayout, ASingleMonitorKeepsTheWholePictureAndTheExactAspect) {
  for (const int32_t mode : {MultiMonitorEach, MultiMonitorAcross, MultiMonitorPrimaryOnly}) {
    const ScreenRect screen{0, 0, 1280, 1024};
    const SurfaceViewport viewport = LayOutMonitors(screen, &screen, 1, 0, mode).viewports[0];
    EXPECT_EQ(viewport.aspectScale, 1.0f) << mode;
    EXPECT_EQ(viewport.textureLeft, 0.0f);
    EXPECT_EQ(viewport.textureBottom, 0.0f);
    EXPECT_EQ(viewport.textureWidth, 1.0f);
    EXPECT_EQ(viewport.textureHeight, 1.0f);
  }
  const MonitorLayout preview = SingleViewportLayout(152, 112);
  ASSERT_EQ(preview.viewportCount, 1);
  EXPECT_EQ(preview.viewports[0].area, (DrawRect{0, 0, 152, 112}));
  EXPECT_EQ(preview.overlay, (DrawRect{0, 0, 152, 112}));
}

// Each monitor reflects its own part of a picture of the whole window, bottom row first.
TEST(MonitorLayout, EachMonitorReflectsItsOwnPartOfTheScreen) {
  const MonitorLayout each = LayOutMonitors(WIDE_SCREEN, TWO_HEADS.data(), 2, 0, MultiMonitorEach);
  const SurfaceViewport& right = each.viewports[1];
  EXPECT_FLOAT_EQ(right.textureLeft, 800.0f / 1440);
  EXPECT_FLOAT_EQ(right.textureBottom, 120.0f / 600);
  EXPECT_FLOAT_EQ(right.textureWidth, 640.0f / 1440);
  EXPECT_FLOAT_EQ(right.textureHeight, 480.0f / 600);
  const SurfaceViewport& left = each.viewports[0];
  EXPECT_FLOAT_EQ(left.textureWidth, 800.0f / 1440);
  EXPECT_FLOAT_EQ(left.textureHeight, 1.0f);

  const ScreenRect tall{-1024, -200, 800, 600};
  const ScreenRect monitors[] = {{0, 0, 800, 600}, {-1024, -200, 0, 568}};
  const SurfaceViewport leftOfPrimary =
      LayOutMonitors(tall, monitors, 2, 0, MultiMonitorEach).viewports[1];
  EXPECT_FLOAT_EQ(leftOfPrimary.textureLeft, 0.0f);
  EXPECT_FLOAT_EQ(leftOfPrimary.textureBottom, 32.0f / 800);
  EXPECT_FLOAT_EQ(leftOfPrimary.textureHeight, 768.0f / 800);

  const SurfaceViewport across =
      LayOutMonitors(WIDE_SCREEN, TWO_HEADS.data(), 2, 0, MultiMonitorAcross).viewports[0];
  EXPECT_EQ(across.textureLeft, 0.0f);
  EXPECT_EQ(across.textureWidth, 1.0f);
  EXPECT_EQ(across.textureHeight, 1.0f);
}

TEST(MonitorLayout, MoreMonitorsThanItHoldsAndAnEmptyWindow) {
  std::vector<ScreenRect> many;
  for (int32_t i = 0; i < MAX_MONITORS + 4; ++i)
    many.push_back({i * 100, 0, i * 100 + 100, 100});
  const ScreenRect window{0, 0, 100 * (MAX_MONITORS + 4), 100};
  const MonitorLayout layout =
      LayOutMonitors(window, many.data(), static_cast<int32_t>(many.size()), 0, MultiMonitorEach);
  EXPECT_EQ(layout.viewportCount, MAX_MONITORS);
  EXPECT_EQ(layout.viewports[MAX_MONITORS - 1].area.x, (MAX_MONITORS - 1) * 100);

  const ScreenRect empty{0, 0, 0, 600};
  EXPECT_EQ(LayOutMonitors(empty, TWO_HEADS.data(), 2, 0, MultiMonitorEach).viewportCount, 0);
  EXPECT_EQ(LayOutMonitors(WIDE_SCREEN, nullptr, 3, 0, MultiMonitorEach).viewportCount, 1);
}

} // namespace
