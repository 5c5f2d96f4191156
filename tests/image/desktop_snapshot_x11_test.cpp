// The desktop snapshot on X11, from a screenshot the way XScreenSaver leaves one on its window: a
// desktop of four coloured quadrants comes out with each quadrant where it belongs, bottom row
// first. The screenshot is a pixmap on a window of the test's own, so the shared screen is left
// alone, and the user of a home of the test's own lets hacks grab the desktop.

// GoogleTest before Xlib, whose macros (None, Bool) would rename GoogleTest's own names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "image/desktop_snapshot.h"
#include "image/desktop_snapshot_x11.h"

namespace {

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// The pixel value of a colour in the default visual, from its channel masks.
unsigned long PixelOf(const Visual* visual, Rgb colour) {
  auto place = [](unsigned long mask, uint8_t value) {
    int shift = 0;
    while (mask != 0 && ((mask >> shift) & 1u) == 0)
      ++shift;
    return ((static_cast<unsigned long>(value) * (mask >> shift) / 255u) << shift) & mask;
  };
  return place(visual->red_mask, colour.red) | place(visual->green_mask, colour.green) |
         place(visual->blue_mask, colour.blue);
}

// A home whose ~/.xscreensaver allows "Grab desktop images", for this process while it lives.
class GrabbingHome {
public:
  GrabbingHome() {
    char pattern[] = "/tmp/meniscus_snapshot_home_XXXXXX";
    if (mkdtemp(pattern) == nullptr)
      return;
    path_ = pattern;
    std::ofstream(path_ + "/.xscreensaver") << "grabDesktopImages:\tTrue\n";
    setenv("HOME", path_.c_str(), 1);
  }
  ~GrabbingHome() {
    if (path_.empty())
      return;
    std::remove((path_ + "/.xscreensaver").c_str());
    rmdir(path_.c_str());
  }
  GrabbingHome(const GrabbingHome&) = delete;
  GrabbingHome& operator=(const GrabbingHome&) = delete;

private:
  std::string path_;
};

TEST(DesktopSnapshotX11, EachQuadrantOfTheScreenshotLandsWhereItBelongs) {
  GrabbingHome home;
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "no X display in $DISPLAY";
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  constexpr int WIDTH = 64;
  constexpr int HEIGHT = 32;
  // Top-left, top-right, bottom-left, bottom-right as the screen shows them.
  constexpr Rgb TOP_LEFT{255, 0, 0};
  constexpr Rgb TOP_RIGHT{0, 255, 0};
  constexpr Rgb BOTTOM_LEFT{0, 0, 255};
  constexpr Rgb BOTTOM_RIGHT{255, 255, 255};
  const Pixmap screenshot =
      XCreatePixmap(display, root, WIDTH, HEIGHT, DefaultDepth(display, screen));
  GC gc = XCreateGC(display, screenshot, 0, nullptr);
  const Visual* visual = DefaultVisual(display, screen);
  const struct {
    Rgb colour;
    int x;
    int y;
  } quadrants[] = {{TOP_LEFT, 0, 0},
                   {TOP_RIGHT, WIDTH / 2, 0},
                   {BOTTOM_LEFT, 0, HEIGHT / 2},
                   {BOTTOM_RIGHT, WIDTH / 2, HEIGHT / 2}};
  for (const auto& q : quadrants) {
    XSetForeground(display, gc, PixelOf(visual, q.colour));
    XFillRectangle(display, screenshot, gc, q.x, q.y, WIDTH / 2, HEIGHT / 2);
  }
  const Window saverWindow = XCreateSimpleWindow(display, root, 0, 0, 8, 8, 0, 0, 0);
  const long pixmapId = static_cast<long>(screenshot);
  XChangeProperty(display, saverWindow, XInternAtom(display, "_SCREENSAVER_SCREENSHOT", False),
                  XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pixmapId),
                  1);
  XSync(display, False);

  SetDesktopSnapshotSource(saverWindow);
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  const bool taken = SnapshotDesktop(&pixels, &width, &height);
  SetDesktopSnapshotSource(0);
  std::unique_ptr<uint8_t[]> owned(pixels);
  XDestroyWindow(display, saverWindow);
  XFreeGC(display, gc);
  XFreePixmap(display, screenshot);
  XCloseDisplay(display);

  ASSERT_TRUE(taken);
  ASSERT_EQ(width, WIDTH);
  ASSERT_EQ(height, HEIGHT);
  // Row 0 of the snapshot is the bottom of the screen; the middle of each quadrant is sampled.
  const struct {
    const char* name;
    Rgb colour;
    int column;
    int row;
  } expected[] = {{"bottom left", BOTTOM_LEFT, WIDTH / 4, HEIGHT / 4},
                  {"bottom right", BOTTOM_RIGHT, 3 * WIDTH / 4, HEIGHT / 4},
                  {"top left", TOP_LEFT, WIDTH / 4, 3 * HEIGHT / 4},
                  {"top right", TOP_RIGHT, 3 * WIDTH / 4, 3 * HEIGHT / 4}};
  for (const auto& e : expected) {
    const uint8_t* pixel = pixels + 3 * (e.row * width + e.column);
    EXPECT_EQ(pixel[0], e.colour.red) << e.name;
    EXPECT_EQ(pixel[1], e.colour.green) << e.name;
    EXPECT_EQ(pixel[2], e.colour.blue) << e.name;
  }
}

} // namespace
