// The X11 program as XScreenSaver and a user run it, on the display in $DISPLAY: it draws a
// moving, lit surface into its own window, into a window it is given and into the virtual root,
// follows the window's size, and ends at once and cleanly when told to; bad command lines are
// refused before anything opens.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "hack_harness_x11.h"
#include "support/test_output.h"

namespace {

constexpr uint32_t MAGENTA = 0xFF00FF;

// The part of a picture from (x, y), width x height, inside it.
ScreenPicture Crop(const ScreenPicture& picture, int32_t x, int32_t y, int32_t width,
                   int32_t height) {
  ScreenPicture part;
  if (picture.width < x + width || picture.height < y + height) {
    return part;
  }
  part.width = width;
  part.height = height;
  for (int32_t row = 0; row < height; ++row) {
    const uint8_t* from = picture.At(x, y + row);
    part.rgb.insert(part.rgb.end(), from, from + size_t(width) * 3);
  }
  return part;
}
constexpr double START_SECONDS = 20;

class MeniscusProgram : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "needs an X display ($DISPLAY)";
    }
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_ != nullptr) {
      XCloseDisplay(display_);
    }
  }

  // Waits until the window shows a lit surface over most of it, then sees it move.
  void ExpectMovingLitSurface(Window window, const char* name) {
    ScreenPicture first;
    const bool drawn = WaitUntil(
        [&] {
          first = ReadWindow(display_, window);
          return ShareUnlike(first, MAGENTA) > 0.9 && ShareUnlike(first, 0) > 0.9 &&
                 LooksLit(first);
        },
        START_SECONDS);
    const std::string firstPath = TestOutputPath(std::string(name) + "_first.ppm");
    WritePicture(first, firstPath);
    ASSERT_TRUE(drawn) << name << ": no lit surface; see " << firstPath;
    ScreenPicture later;
    const bool moved = WaitUntil(
        [&] {
          later = ReadWindow(display_, window);
          return ShareChanged(first, later) > 0.05;
        },
        START_SECONDS);
    WritePicture(later, TestOutputPath(std::string(name) + "_later.ppm"));
    EXPECT_TRUE(moved) << name << ": the surface stood still";
    EXPECT_TRUE(LooksLit(later)) << name;
  }

  // SIGTERM or SIGINT ends the program within a second, by that signal (after its clean-up), as
  // XScreenSaver's daemon expects of a hack; no sanitizer or other report is written.
  void ExpectCleanEndOn(int signal, ChildProcess& child) {
    child.Signal(signal);
    int status = -1;
    ASSERT_TRUE(child.WaitForExit(1.0, &status)) << "still running a second after the signal";
    EXPECT_EQ(status, 128 + signal) << child.Output();
    EXPECT_EQ(child.Output(), "");
  }

  // The window's _NET_WM_PID, or -1.
  long WindowPid(Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), 0, 1,
                           False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) == Success &&
        type == XA_CARDINAL && count == 1) {
      pid = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) {
      XFree(data);
    }
    return pid;
  }

  Display* display_ = nullptr;
};

// The processor time a process has used so far, in seconds.
double ProcessorSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long long user = 0, system = 0;
  for (int k = 3; k <= 15 && fields >> field; ++k) {
    if (k == 14) {
      user = std::stoll(field);
    } else if (k == 15) {
      system = std::stoll(field);
    }
  }
  return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// The processor time the process uses while the test watches for `seconds`.
double ProcessorSecondsOver(pid_t pid, double seconds) {
  const double before = ProcessorSeconds(pid);
  WaitUntil([] { return false; }, seconds);
  return ProcessorSeconds(pid) - before;
}

TEST_F(MeniscusProgram, OwnWindowDrawsAMovingLitSurfaceAndEndsOnSigterm) {
  ChildProcess child;
  ASSERT_TRUE(child.Start({MeniscusPath(), "-window", "-geometry", "320x240+30+40", "-visual",
                           "TrueColor", "-install"}));
  Window window = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        window = FindWindowByClass(display_, "meniscus");
        return window != 0;
      },
      START_SECONDS))
      << child.Output();
  XWindowAttributes attributes;
  ASSERT_NE(XGetWindowAttributes(display_, window, &attributes), 0);
  EXPECT_EQ(attributes.width, 320);
  EXPECT_EQ(attributes.height, 240);
  EXPECT_EQ(WindowPid(window), child.Pid());
  int x = 0, y = 0;
  Window ignored = 0;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &ignored);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  ExpectMovingLitSurface(window, "own_window");
  ExpectCleanEndOn(SIGTERM, child);
  EXPECT_TRUE(WaitUntil([&] { return FindWindowByClass(display_, "meniscus") == 0; }, 2));
}

TEST_F(MeniscusProgram, WindowIdDrawsIntoTheGivenWindowFollowsItsSizeAndEndsWithIt) {
  const Window window = MakeTestWindow(display_, 240, 180, MAGENTA);
  for (const std::string& id : {HexId(window), std::to_string(window)}) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({MeniscusPath(), "-window-id", id}));
    ExpectMovingLitSurface(window, "window_id");
    ExpectCleanEndOn(SIGINT, child);
  }

  ChildProcess child;
  ASSERT_TRUE(child.Start({MeniscusPath(), "-window-id", HexId(window)}));
  ExpectMovingLitSurface(window, "window_id_before_resize");
  // The surface covers the new area too (a viewport left at the old size would leave it
  // cleared to black): the viewport follows the window.
  XResizeWindow(display_, window, 400, 200);
  XSync(display_, False);
  ScreenPicture resized;
  const bool followed = WaitUntil(
      [&] {
        resized = ReadWindow(display_, window);
        const ScreenPicture newArea = Crop(resized, 300, 0, 100, 200);
        return resized.width == 400 && ShareUnlike(resized, MAGENTA) > 0.97 &&
               ShareUnlike(newArea, 0) > 0.9;
      },
      START_SECONDS);
  const std::string resizedPath = TestOutputPath("window_id_resized.ppm");
  WritePicture(resized, resizedPath);
  EXPECT_TRUE(followed) << "the resized window was not drawn over; see " << resizedPath;

  XDestroyWindow(display_, window);
  XSync(display_, False);
  int status = -1;
  ASSERT_TRUE(child.WaitForExit(5, &status)) << "still running after its window was destroyed";
  EXPECT_EQ(status, 0) << child.Output();
}

// A window resized and then destroyed by its owner while the program draws into it: the
// program ends cleanly every time, never with a damaged heap (an abort) and never hanging in the
// driver. Each round fails only now and then on a faulty build, so the rounds are many.
TEST_F(MeniscusProgram, ResizedThenDestroyedWindowEndsItCleanlyEveryTime) {
  constexpr int ROUNDS = 150;
  int failures = 0;
  std::string failed;
  for (int round = 0; round < ROUNDS; ++round) {
    const Window window = MakeTestWindow(display_, 96, 72, MAGENTA);
    ChildProcess child;
    ASSERT_TRUE(child.Start({MeniscusPath(), "-window-id", HexId(window)}));
    // Drawn by the program: a lit surface, not the background nor whatever else covers it.
    const auto drawnAt = [&](int32_t width) {
      const ScreenPicture picture = ReadWindow(display_, window);
      return picture.width == width && ShareUnlike(picture, MAGENTA) > 0.97 &&
             ShareUnlike(picture, 0) > 0.9 && LooksLit(picture);
    };
    ASSERT_TRUE(WaitUntil([&] { return drawnAt(96); }, START_SECONDS)) << child.Output();
    XResizeWindow(display_, window, 64, 48);
    XSync(display_, False);
    // A magenta window of the new size, then drawn over: the program has drawn at that size.
    XSetWindowBackground(display_, window, MAGENTA);
    XClearWindow(display_, window);
    ASSERT_TRUE(WaitUntil([&] { return drawnAt(64); }, START_SECONDS)) << child.Output();
    XDestroyWindow(display_, window);
    XSync(display_, False);
    int status = -1;
    if (!child.WaitForExit(5, &status) || status != 0) {
      ++failures;
      failed += "round " + std::to_string(round) + ": status " + std::to_string(status) + " " +
                child.Output() + "\n";
    }
  }
  EXPECT_EQ(failures, 0) << failed;
}

// Nothing is drawn while nothing can be seen: the window unmapped, or wholly covered by another.
// Drawing at the default pace takes a good part of a processor on the software renderer; a
// program that waits uses next to none.
TEST_F(MeniscusProgram, DrawsNothingWhileItsWindowIsUnmappedOrCovered) {
  const Window window = MakeTestWindow(display_, 320, 240, MAGENTA);
  ChildProcess child;
  ASSERT_TRUE(child.Start({MeniscusPath(), "-window-id", HexId(window), "-delay", "0"}));
  ExpectMovingLitSurface(window, "before_unmapping");
  const double drawing = ProcessorSecondsOver(child.Pid(), 1.0);
  XUnmapWindow(display_, window);
  XSync(display_, False);
  // Two seconds, so that the frame in flight when the window went counts for little.
  const double unmapped = ProcessorSecondsOver(child.Pid(), 2.0) / 2;
  XMapRaised(display_, window);
  XSync(display_, False);
  ExpectMovingLitSurface(window, "mapped_again");
  const Window cover = MakeTestWindow(display_, 400, 300, 0x00FF00);
  const double covered = ProcessorSecondsOver(child.Pid(), 2.0) / 2;
  XDestroyWindow(display_, cover);
  XSync(display_, False);
  ExpectMovingLitSurface(window, "uncovered");
  EXPECT_GT(drawing, 0.1);
  EXPECT_LT(unmapped, 0.05) << "drawing: " << drawing;
  EXPECT_LT(covered, 0.05) << "drawing: " << drawing;
  ExpectCleanEndOn(SIGTERM, child);
  XDestroyWindow(display_, window);
}

// A lost connection to the X server is said, and ends the program with status 1.
TEST_F(MeniscusProgram, ALostConnectionIsSaidAndEndsWithStatusOne) {
  ChildProcess child;
  ASSERT_TRUE(child.Start({MeniscusPath(), "-window", "-geometry", "160x120"}));
  Window window = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        window = FindWindowByClass(display_, "meniscus");
        return window != 0;
      },
      START_SECONDS));
  XKillClient(display_, window);
  XSync(display_, False);
  int status = -1;
  ASSERT_TRUE(child.WaitForExit(5, &status));
  EXPECT_EQ(status, 1);
  EXPECT_NE(child.Output().find("meniscus: lost the connection to the X server"), std::string::npos)
      << child.Output();
}

TEST_F(MeniscusProgram, RootDrawsIntoTheVirtualRootThatXScreenSaverNames) {
  const Window window = MakeTestWindow(display_, 256, 192, MAGENTA);
  const ScreenPicture rootBefore = ReadWindow(display_, DefaultRootWindow(display_));
  ChildProcess child;
  ASSERT_TRUE(
      child.Start({MeniscusPath(), "-root", "-fps"}, {"XSCREENSAVER_WINDOW=" + HexId(window)}));
  ExpectMovingLitSurface(window, "virtual_root");
  // Nothing outside the virtual root changed.
  const ScreenPicture rootNow = ReadWindow(display_, DefaultRootWindow(display_));
  ASSERT_EQ(rootNow.width, rootBefore.width);
  for (int32_t y = 300; y < rootNow.height; y += 37) {
    for (int32_t x = 300; x < rootNow.width; x += 41) {
      ASSERT_EQ(0, std::memcmp(rootNow.At(x, y), rootBefore.At(x, y), 3)) << x << "," << y;
    }
  }
  ExpectCleanEndOn(SIGTERM, child);
  XDestroyWindow(display_, window);
}

TEST_F(MeniscusProgram, AMissingWindowIsSaidAndEndsWithStatusOne) {
  std::string output;
  EXPECT_EQ(RunToEnd({MeniscusPath(), "-window-id", "0x3fffffe"}, 10, &output), 1);
  EXPECT_NE(output.find("no window 0x3fffffe"), std::string::npos) << output;
}

TEST(MeniscusCommandLine, OptionsThatDoNotExistEndItWithStatusTwo) {
  const struct {
    std::vector<std::string> words;
    const char* message;
  } cases[] = {
      {{"-window-id", "window"}, "-window-id takes a window number"},
      {{"--colour-tweak"}, "unknown option \"--colour-tweak\""},
      {{"-root", "extra"}, "unexpected argument \"extra\""},
      {{"--speed"}, "-speed needs a value"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {MeniscusPath()};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    std::string output;
    // No display: the command line is read before anything is opened.
    EXPECT_EQ(RunToEnd(argv, 10, &output, {"DISPLAY="}), 2) << c.words[0];
    EXPECT_NE(output.find(std::string("meniscus: ") + c.message), std::string::npos)
        << c.words[0] << ": " << output;
    EXPECT_NE(output.find("Try 'meniscus --help'"), std::string::npos) << output;
  }
}

// What the settings program saves from a slip of the user's still runs: the value is said on
// standard error and the saver draws with the default.
TEST_F(MeniscusProgram, AValueThatDoesNotReadIsSaidAndTheSaverStillDraws) {
  const struct {
    std::vector<std::string> words;
    const char* message;
  } cases[] = {
      {{"--complexity", "700"},
       "--complexity takes a number from 20 to 640, not \"700\"; using "
       "the default, 100"},
      {{"--speed", "fast"}, "--speed takes a number from 0.1 to 3"},
      {{"--wave-height", "-1"}, "--wave-height takes a number from 0 to 20"},
      {{"--min-color", "#zz0000"}, "--min-color takes a colour"},
      {{"--texture", ""}, "--texture takes chromify, sky, white, desktop or picture"},
      {{"-delay", "-5"}, "-delay takes microseconds"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {MeniscusPath(), "--help"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    std::string output;
    EXPECT_EQ(RunToEnd(argv, 10, &output, {"DISPLAY="}), 0) << c.words[0];
    EXPECT_NE(output.find(std::string("meniscus: ") + c.message), std::string::npos)
        << c.words[0] << ": " << output;
  }
  // Colour names and X's other forms are X's own: no message at all.
  for (const char* colour : {"red", "LightSeaGreen", "rgb:ff/80/00", "#f80", "rgbi:1/.5/0"}) {
    std::string output;
    EXPECT_EQ(RunToEnd({MeniscusPath(), "--min-color", colour, "--help"}, 10, &output), 0);
    EXPECT_EQ(output.find("meniscus: "), std::string::npos) << colour << ": " << output;
  }
  // And the saver runs with the defaults in place of the slips.
  const Window window = MakeTestWindow(display_, 160, 120, MAGENTA);
  ChildProcess child;
  ASSERT_TRUE(child.Start({MeniscusPath(), "-window-id", HexId(window), "--complexity", "700",
                           "--min-color", "reddish", "-delay", "soon"}));
  ExpectMovingLitSurface(window, "slips");
  child.Signal(SIGTERM);
  int status = 0;
  EXPECT_TRUE(child.WaitForExit(5, &status));
  EXPECT_NE(child.Output().find("\"reddish\"; using the default, #000000"), std::string::npos)
      << child.Output();
  XDestroyWindow(display_, window);
}

TEST(MeniscusCommandLine, HelpListsTheOptionsAndWhatLinuxLeavesToTheSystem) {
  std::string raw;
  ASSERT_EQ(RunToEnd({MeniscusPath(), "--help"}, 10, &raw, {"DISPLAY="}), 0);
  // Descriptions wrap; the words are what counts.
  std::string output;
  std::istringstream words(raw);
  for (std::string word; words >> word;) {
    output += (output.empty() ? "" : " ") + word;
  }
  for (const char* part : {"-root",
                           "-window-id ID",
                           "-window",
                           "-fps",
                           "-delay N",
                           "--complexity N",
                           "--speed N",
                           "--drips N",
                           "--wave-height N",
                           "--texture chromify|sky|white|desktop|picture",
                           "--picture FILE",
                           "--color-tweak, --no-color-tweak",
                           "-display NAME",
                           "-geometry WxH+X+Y",
                           "--movement, --no-movement",
                           "--rotate-x-amplitude N",
                           "--zoom-time N",
                           "20 to 640",
                           "(default 100)",
                           "(default 0.8)",
                           "no update check",
                           "no password"}) {
    EXPECT_NE(output.find(part), std::string::npos) << part;
  }
  // Values in range are taken.
  EXPECT_EQ(RunToEnd({MeniscusPath(), "--complexity", "640", "--speed", "3", "--drips", "0",
                      "--texture", "sky", "--no-color-tweak", "--max-color", "#123456", "--help"},
                     10, nullptr, {"DISPLAY="}),
            0);
  // The stored colours change nothing and are not offered.
  EXPECT_EQ(output.find("--min-color COLOUR"), std::string::npos);
  EXPECT_EQ(output.find("lowest points"), std::string::npos);
}

std::string ReadFile(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST_F(MeniscusProgram, SysinfoNamesTheDistributionTheKernelAndTheGlxDriver) {
  std::string output;
  ASSERT_EQ(RunToEnd({MeniscusPath(), "--sysinfo"}, 30, &output), 0) << output;
  std::vector<std::string> lines;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 6u) << output;
  utsname kernel = {};
  ASSERT_EQ(uname(&kernel), 0);
  const std::string osRelease = ReadFile("/etc/os-release");
  const size_t pretty = osRelease.find("PRETTY_NAME=\"");
  ASSERT_NE(pretty, std::string::npos);
  const std::string distribution =
      osRelease.substr(pretty + 13, osRelease.find('"', pretty + 13) - pretty - 13);
  EXPECT_EQ(lines[0], "Linux:       " + distribution + ", kernel " + kernel.sysname + " " +
                          kernel.release + " " + kernel.machine);
  EXPECT_EQ(lines[1].rfind("Processor:   ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("Memory:      ", 0), 0u);
  EXPECT_EQ(lines[3].rfind("GL_VENDOR:   ", 0), 0u);
  // GLX on Xvfb: Mesa's software rasterizer, not the off-screen OSMesa of the tests.
  EXPECT_NE(lines[4].find("llvmpipe"), std::string::npos) << lines[4];
  EXPECT_EQ(lines[5].rfind("GL_VERSION:  ", 0), 0u);
  // Without a display there is no GL to ask: the report says so on its GL line.
  ASSERT_EQ(RunToEnd({MeniscusPath(), "--sysinfo"}, 30, &output, {"DISPLAY="}), 0);
  EXPECT_NE(output.find("There was an error getting your OpenGL info"), std::string::npos)
      << output;
}

} // namespace
