// The X11 program under the real XScreenSaver daemon, end to end: a configuration whose only
// program is the built meniscus on the desktop background, a home of the test's own, then
// xscreensaver-command -activate and -deactivate. The daemon refuses to launch hacks as root, so
// a root test runs it as nobody.
#include <gtest/gtest.h>

#include <dirent.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hack_harness_x11.h"
#include "support/test_output.h"

namespace {

constexpr const char* DAEMON = "/usr/bin/xscreensaver";
constexpr const char* COMMAND = "/usr/bin/xscreensaver-command";
constexpr const char* SETPRIV = "/usr/bin/setpriv";
constexpr uint32_t DESKTOP_YELLOW = 0xFFF080;
constexpr double DAEMON_SECONDS = 20;

// The words that run a program as nobody when the test is root, else nothing.
std::vector<std::string> AsUser() {
  if (geteuid() != 0) {
    return {};
  }
  return {SETPRIV, "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
}

std::vector<std::string> Command(const std::vector<std::string>& words) {
  std::vector<std::string> argv = AsUser();
  argv.insert(argv.end(), words.begin(), words.end());
  return argv;
}

// The daemon hands a program's command line to the shell: a path with blanks needs quotes.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

// Yellowish: the desktop picture's colour, not the chrome sphere map's blue-white.
double ShareYellowish(const ScreenPicture& picture) {
  size_t yellow = 0;
  for (size_t k = 0; k < picture.rgb.size(); k += 3) {
    const int r = picture.rgb[k], g = picture.rgb[k + 1], b = picture.rgb[k + 2];
    yellow += (r > 60 && g > 60 && b * 10 < std::min(r, g) * 8) ? 1 : 0;
  }
  return picture.rgb.empty() ? 0 : double(yellow) / double(picture.rgb.size() / 3);
}

class XScreenSaverDaemon : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "needs an X display ($DISPLAY)";
    }
    if (access(DAEMON, X_OK) != 0 || access(COMMAND, X_OK) != 0) {
      GTEST_SKIP() << "needs Debian's xscreensaver package";
    }
    char pattern[] = "/tmp/meniscus_xscreensaver_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    // The daemon runs as nobody when the test runs as root, and the build tree may lie in a folder
    // only its owner can enter: the daemon starts a copy of the program in its own home.
    program_ = home_ + "/meniscus";
    std::error_code copied;
    std::filesystem::copy_file(MeniscusPath(), program_, copied);
    ASSERT_FALSE(copied) << copied.message();
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }

  void TearDown() override {
    if (daemon_.Running()) {
      RunToEnd(Tell("-exit"), 10, nullptr, {"HOME=" + home_});
      int status = 0;
      if (!daemon_.WaitForExit(5, &status)) {
        daemon_.Signal(SIGTERM);
        daemon_.WaitForExit(5, &status);
      }
    }
    for (pid_t pid : ProcessesOf(program_)) {
      kill(pid, SIGKILL);
    }
    if (desktop_ != 0) {
      XDestroyWindow(display_, desktop_);
    }
    if (display_ != nullptr) {
      XCloseDisplay(display_);
    }
    if (!home_.empty()) {
      RunToEnd({"/bin/rm", "-rf", home_}, 10, nullptr);
    }
  }

  // The daemon's settings: meniscus on the desktop background as its only program, with "Grab
  // desktop images" on or off; written before the daemon starts.
  void WriteSettings(bool grabDesktopImages) {
    std::ofstream settings(home_ + "/.xscreensaver");
    settings << "mode: one\nselected: 0\ntimeout: 1:00:00\nlock: False\nfade: False\n"
                "unfade: False\nsplash: False\ndpmsEnabled: False\n"
                "grabDesktopImages: "
             << (grabDesktopImages ? "True" : "False") << "\nprograms: \"Meniscus\" "
             << ShellQuoted(program_) << " --root --texture desktop \\n\n";
    settings.close();
    if (geteuid() == 0) {
      ASSERT_EQ(RunToEnd({"/bin/chown", "-R", "nobody:nogroup", home_}, 10, nullptr), 0);
    }
  }

  // Starts the daemon over a yellow desktop, activates it and waits for meniscus to draw a lit
  // surface; the picture it shows.
  ScreenPicture ActivateOverAYellowDesktop(bool grabDesktopImages) {
    WriteSettings(grabDesktopImages);
    desktop_ = MakeTestWindow(display_, DisplayWidth(display_, DefaultScreen(display_)),
                              DisplayHeight(display_, DefaultScreen(display_)), DESKTOP_YELLOW);
    ScreenPicture first;
    EXPECT_TRUE(daemon_.Start(Command({DAEMON, "-no-splash", "-verbose"}), {"HOME=" + home_}));
    EXPECT_TRUE(
        WaitUntil([&] { return RunToEnd(Tell("-version"), 5, nullptr, {"HOME=" + home_}) == 0; },
                  DAEMON_SECONDS))
        << daemon_.Output();
    if (!TellDaemon("-activate")) {
      return first;
    }
    std::vector<pid_t> running;
    EXPECT_TRUE(WaitUntil(
        [&] {
          running = ProcessesOf(program_);
          return !running.empty();
        },
        DAEMON_SECONDS))
        << "the daemon did not start meniscus:\n"
        << daemon_.Output();
    EXPECT_EQ(running.size(), 1u);
    const Window root = DefaultRootWindow(display_);
    EXPECT_TRUE(WaitUntil(
        [&] {
          first = ReadWindow(display_, root);
          return LooksLit(first);
        },
        DAEMON_SECONDS))
        << daemon_.Output();
    return first;
  }

  std::vector<std::string> Tell(const char* what) { return Command({COMMAND, what}); }

  bool TellDaemon(const char* what) {
    std::string output;
    const int status = RunToEnd(Tell(what), 10, &output, {"HOME=" + home_});
    if (status != 0) {
      ADD_FAILURE() << "xscreensaver-command " << what << ": " << status << " " << output;
    }
    return status == 0;
  }

  std::string program_;
  std::string home_;
  Display* display_ = nullptr;
  Window desktop_ = 0;
  ChildProcess daemon_;
};

TEST_F(XScreenSaverDaemon, RunsMeniscusOnTheDesktopPictureAndEndsItOnDeactivate) {
  // A desktop worth photographing; the saver window covers it once the daemon blanks.
  const ScreenPicture first = ActivateOverAYellowDesktop(true);
  const Window root = DefaultRootWindow(display_);
  ScreenPicture shown = first;
  const bool desktopShown = WaitUntil(
      [&] {
        shown = ReadWindow(display_, root);
        return LooksLit(shown) && ShareYellowish(shown) > 0.5;
      },
      DAEMON_SECONDS);
  WritePicture(shown, TestOutputPath("xscreensaver_first.ppm"));
  ASSERT_TRUE(desktopShown) << "no lit surface showing the desktop; see xscreensaver_first.ppm\n"
                            << daemon_.Output();
  ScreenPicture later;
  EXPECT_TRUE(WaitUntil(
      [&] {
        later = ReadWindow(display_, root);
        return ShareChanged(shown, later) > 0.05;
      },
      DAEMON_SECONDS))
      << "the surface stood still";

  ASSERT_TRUE(TellDaemon("-deactivate"));
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(program_).empty(); }, DAEMON_SECONDS))
      << "meniscus still runs after -deactivate:\n"
      << daemon_.Output();
}

// With "Grab desktop images" off the desktop stays private: the surface reflects the chrome map,
// as stock hacks then show a picture of their own.
TEST_F(XScreenSaverDaemon, KeepsTheDesktopPrivateWhenGrabbingIsOff) {
  const ScreenPicture first = ActivateOverAYellowDesktop(false);
  WritePicture(first, TestOutputPath("xscreensaver_private.ppm"));
  ASSERT_TRUE(LooksLit(first)) << daemon_.Output();
  // Some frames on, still no yellow.
  ScreenPicture later;
  ASSERT_TRUE(WaitUntil(
      [&] {
        later = ReadWindow(display_, DefaultRootWindow(display_));
        return ShareChanged(first, later) > 0.05;
      },
      DAEMON_SECONDS));
  EXPECT_LT(ShareYellowish(first), 0.02) << "the desktop is shown; see xscreensaver_private.ppm";
  EXPECT_LT(ShareYellowish(later), 0.02);
  ASSERT_TRUE(TellDaemon("-deactivate"));
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(program_).empty(); }, DAEMON_SECONDS));
}

} // namespace
