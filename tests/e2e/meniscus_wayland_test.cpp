// The Wayland program on a private headless sway with two outputs of different sizes, as a user
// and an idle daemon run it: what each output shows (screenshots per output), outputs added and
// removed while it runs, the input and the signals that end it, the fullscreen windows, the
// desktop picture, and a swayidle cycle.
#include <gtest/gtest.h>

#include <dirent.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "sway_session_wayland.h"

namespace {

constexpr SwayOutput FIRST_OUTPUT = {640, 480};
constexpr SwayOutput SECOND_OUTPUT = {400, 300};
constexpr double SHOW_SECONDS = 30;
constexpr double END_SECONDS = 15;
// Drawn pixels that differ between two screenshots of a moving surface.
constexpr double MOVING_SHARE = 0.02;
constexpr uint32_t DESKTOP_YELLOW = 0xF0E000;
constexpr const char* SWAYIDLE = "/usr/bin/swayidle";

class WaylandProgram : public ::testing::Test {
protected:
  void SetUp() override { StartSway(""); }

  void StartSway(const std::string& config) {
    const std::string missing = SwaySession::MissingTool();
    if (!missing.empty()) {
      GTEST_SKIP() << "needs " << missing << " (Debian: sway grim wtype)";
    }
    std::string why;
    ASSERT_TRUE(sway_.Start({FIRST_OUTPUT, SECOND_OUTPUT}, config, &why)) << why;
  }

  void StartSaver(const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {MeniscusWaylandPath()};
    argv.insert(argv.end(), options.begin(), options.end());
    ASSERT_TRUE(saver_.Start(argv, sway_.ClientEnvironment()));
  }

  // Waits until the output shows a lit surface; the last screenshot in *picture.
  bool ShowsLitSurface(const std::string& output, ScreenPicture* picture = nullptr) {
    ScreenPicture shot;
    const bool lit = WaitUntil(
        [&] {
          shot = sway_.Screenshot(output);
          return LooksLit(shot);
        },
        SHOW_SECONDS);
    if (!lit && !shot.rgb.empty()) {
      WritePicture(shot, sway_.Folder() + "/../" + output + "_unlit.ppm");
    }
    if (picture != nullptr) {
      *picture = shot;
    }
    return lit;
  }

  // True when two screenshots of the output, a while apart, differ: the surface moves.
  bool Moves(const std::string& output) {
    const ScreenPicture first = sway_.Screenshot(output);
    return WaitUntil([&] { return ShareChanged(first, sway_.Screenshot(output)) > MOVING_SHARE; },
                     SHOW_SECONDS);
  }

  // The exit status once the saver has ended; -1 when it still runs after END_SECONDS.
  int EndStatus() {
    int status = -1;
    return saver_.WaitForExit(END_SECONDS, &status) ? status : -1;
  }

  SwaySession sway_;
  ChildProcess saver_;
};

TEST_F(WaylandProgram, OverlayShowsALitMovingSurfaceOnEachOutputWithItsOwnSize) {
  StartSaver();
  for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
    ScreenPicture shot;
    EXPECT_TRUE(ShowsLitSurface(output, &shot)) << output << "\n" << saver_.Output();
    EXPECT_TRUE(Moves(output)) << output;
  }
  EXPECT_EQ(sway_.Screenshot("HEADLESS-2").width, SECOND_OUTPUT.width);
  EXPECT_TRUE(saver_.Running()) << saver_.Output();
}

struct StopSignalCase {
  const char* name;
  int signal;
};

std::ostream& operator<<(std::ostream& out, const StopSignalCase& c) {
  return out << c.name;
}

class WaylandStopSignal : public WaylandProgram,
                          public ::testing::WithParamInterface<StopSignalCase> {};

// An idle daemon ends the saver with a signal; it cleans up and ends by that signal.
TEST_P(WaylandStopSignal, EndsByTheSignal) {
  StartSaver();
  ASSERT_TRUE(ShowsLitSurface("HEADLESS-1")) << saver_.Output();
  saver_.Signal(GetParam().signal);
  EXPECT_EQ(EndStatus(), 128 + GetParam().signal) << saver_.Output();
  EXPECT_EQ(saver_.Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, WaylandStopSignal,
                         ::testing::Values(StopSignalCase{"Term", SIGTERM},
                                           StopSignalCase{"Interrupt", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndingInput {
  const char* name;
  const char* pointerAction; // for the virtual-pointer helper, or null for a key
  // How long the virtual keyboard is there before its key goes down, so that the saver has bound
  // it and sees the key as a key event of its own.
  int keyboardFirstMs;
};

std::ostream& operator<<(std::ostream& out, const EndingInput& c) {
  return out << c.name;
}

class WaylandEndingInput : public WaylandProgram,
                           public ::testing::WithParamInterface<EndingInput> {};

// Input ends the saver with status 0. An injected device comes and goes, and the saver sees it
// only once it has bound it: the input is repeated until the saver has ended.
TEST_P(WaylandEndingInput, EndsTheSaver) {
  StartSaver();
  ASSERT_TRUE(ShowsLitSurface("HEADLESS-1")) << saver_.Output();
  ASSERT_TRUE(ShowsLitSurface("HEADLESS-2")) << saver_.Output();
  ChildProcess pointer;
  if (GetParam().pointerAction != nullptr) {
    ASSERT_TRUE(
        pointer.Start({VirtualPointerPath(), GetParam().pointerAction}, sway_.ClientEnvironment()));
  }
  int status = -1;
  const bool ended = WaitUntil(
      [&] {
        if (GetParam().pointerAction == nullptr) {
          sway_.PressKey("a", GetParam().keyboardFirstMs);
        }
        return saver_.WaitForExit(0.5, &status);
      },
      END_SECONDS);
  pointer.Signal(SIGTERM);
  ASSERT_TRUE(ended) << saver_.Output() << pointer.Output();
  EXPECT_EQ(status, 0) << saver_.Output();
}

INSTANTIATE_TEST_SUITE_P(Input, WaylandEndingInput,
                         ::testing::Values(EndingInput{"Key", nullptr, 1000},
                                           EndingInput{"Button", "button", 0},
                                           EndingInput{"PointerMotion", "move", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A key already down when the saver takes the keyboard ends it at once, not at its release: some
// compositors (mutter) deliver the key that woke the screen only in wl_keyboard.enter. The key is
// held for longer than the test waits for the end.
TEST_F(WaylandProgram, AKeyHeldWhenItStartsEndsItBeforeTheRelease) {
  ChildProcess held;
  ASSERT_TRUE(held.Start({"/usr/bin/wtype", "-P", "a", "-s", "60000", "-p", "a"},
                         sway_.ClientEnvironment()));
  // sway lists the virtual keyboard once it has taken wtype's requests, the key's press among
  // them.
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::string inputs;
        RunToEnd({"/usr/bin/swaymsg", "-t", "get_inputs"}, END_SECONDS, &inputs,
                 sway_.ClientEnvironment());
        return inputs.find("\"type\": \"keyboard\"") != std::string::npos;
      },
      END_SECONDS));
  StartSaver();
  EXPECT_EQ(EndStatus(), 0) << saver_.Output();
  EXPECT_TRUE(held.Running()) << "the saver ended only when the key was released";
}

// An output that comes while it runs gets a surface of its own, and the others go on. (sway 1.7's
// headless outputs cannot be disabled or unplugged, so an output's going is not seen here.)
TEST_F(WaylandProgram, AnOutputAddedWhileItRunsGetsASurface) {
  StartSaver();
  ASSERT_TRUE(ShowsLitSurface("HEADLESS-2")) << saver_.Output();
  const std::string added = sway_.AddOutput({320, 240});
  ASSERT_EQ(added, "HEADLESS-3") << sway_.Log();
  EXPECT_TRUE(ShowsLitSurface(added)) << saver_.Output();
  EXPECT_EQ(sway_.Screenshot(added).width, 320);
  EXPECT_TRUE(Moves("HEADLESS-1"));
  ASSERT_TRUE(saver_.Running()) << saver_.Output();
  saver_.Signal(SIGTERM);
  EXPECT_EQ(EndStatus(), 128 + SIGTERM) << saver_.Output();
}

// Where there is no layer shell: a fullscreen window on each output, ended by a key alike.
TEST_F(WaylandProgram, FullscreenShowsAWindowOnEachOutputThatAKeyEnds) {
  StartSaver({"--fullscreen"});
  for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
    EXPECT_TRUE(ShowsLitSurface(output)) << output << "\n" << saver_.Output();
  }
  std::string tree;
  RunToEnd({"/usr/bin/swaymsg", "-t", "get_tree"}, END_SECONDS, &tree, sway_.ClientEnvironment());
  size_t windows = 0;
  for (size_t at = tree.find("\"app_id\": \"meniscus\""); at != std::string::npos;
       at = tree.find("\"app_id\": \"meniscus\"", at + 1)) {
    ++windows;
  }
  EXPECT_EQ(windows, 2u) << tree;
  int status = -1;
  EXPECT_TRUE(WaitUntil(
      [&] {
        sway_.PressKey("a");
        return saver_.WaitForExit(0.5, &status);
      },
      END_SECONDS))
      << saver_.Output();
  EXPECT_EQ(status, 0);
}

// The share of pixels whose strongest channels are those of the colour (0xRRGGBB), in the same
// order: yellow (red and green over blue) or blue (blue over red and green).
double ShareTinted(const ScreenPicture& picture, uint32_t colour) {
  const bool yellow = (colour & 0xFF) < ((colour >> 8) & 0xFF);
  size_t tinted = 0;
  for (size_t k = 0; k < picture.rgb.size(); k += 3) {
    const int r = picture.rgb[k], g = picture.rgb[k + 1], b = picture.rgb[k + 2];
    tinted += yellow ? (r > 60 && g > 60 && b * 10 < std::min(r, g) * 6)
                     : (b > 60 && std::max(r, g) * 10 < b * 6);
  }
  return picture.rgb.empty() ? 0 : double(tinted) / double(picture.rgb.size() / 3);
}

constexpr uint32_t DESKTOP_BLUE = 0x2040F0;

class WaylandDesktop : public WaylandProgram {
protected:
  void SetUp() override {
    StartSway("output HEADLESS-1 bg #F0E000 solid_color\noutput HEADLESS-2 bg #2040F0 solid_color "
              "scale 2");
  }
};

// The desktop as the compositor shows it (here a yellow background on one output and a blue one
// on the other), copied before the overlay covers it: each output reflects its own part.
// Nothing is said on standard error.
TEST_F(WaylandDesktop, DesktopTextureShowsEachOutputItsOwnPartOfTheDesktop) {
  const struct {
    const char* output;
    uint32_t colour;
  } outputs[] = {{"HEADLESS-1", DESKTOP_YELLOW}, {"HEADLESS-2", DESKTOP_BLUE}};
  for (const auto& desktop : outputs) {
    ASSERT_TRUE(WaitUntil(
        [&] { return ShareTinted(sway_.Screenshot(desktop.output), desktop.colour) > 0.9; },
        SHOW_SECONDS))
        << "sway shows no background on " << desktop.output;
  }
  StartSaver({"--texture", "desktop"});
  for (const auto& desktop : outputs) {
    ScreenPicture shot;
    EXPECT_TRUE(WaitUntil(
        [&] {
          shot = sway_.Screenshot(desktop.output);
          return ShareUnlike(shot, desktop.colour) > 0.5;
        },
        SHOW_SECONDS))
        << desktop.output;
    EXPECT_GT(ShareTinted(shot, desktop.colour), 0.3) << desktop.output;
  }
  EXPECT_EQ(saver_.Output(), "");
}

// An idle daemon's cycle: swayidle starts the saver after its timeout, and a key ends it.
TEST_F(WaylandProgram, SwayidleStartsItOnIdleAndAKeyEndsIt) {
  if (access(SWAYIDLE, X_OK) != 0) {
    GTEST_SKIP() << "needs swayidle";
  }
  // A copy of the program of this test's own: its processes are told apart from other tests'.
  const std::string program = sway_.Folder() + "/meniscus-wayland";
  std::error_code copied;
  std::filesystem::copy_file(MeniscusWaylandPath(), program, copied);
  ASSERT_FALSE(copied) << copied.message();
  const std::string log = sway_.Folder() + "/saver.log";
  ChildProcess idle;
  ASSERT_TRUE(idle.Start({SWAYIDLE, "timeout", "1", program + " >" + log + " 2>&1"},
                         sway_.ClientEnvironment()));
  EXPECT_TRUE(ShowsLitSurface("HEADLESS-1")) << idle.Output();
  EXPECT_TRUE(ShowsLitSurface("HEADLESS-2")) << idle.Output();
  ASSERT_EQ(ProcessesOf(program).size(), 1u);
  EXPECT_TRUE(WaitUntil(
      [&] {
        sway_.PressKey("a");
        return ProcessesOf(program).empty();
      },
      END_SECONDS));
  idle.Signal(SIGTERM);
  int status = -1;
  EXPECT_TRUE(idle.WaitForExit(END_SECONDS, &status));
  // The daemon may have started it again once the key was over; nothing is left running.
  for (pid_t pid : ProcessesOf(program)) {
    kill(pid, SIGTERM);
  }
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(program).empty(); }, END_SECONDS));
}

class WaylandWithoutLayerShell : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string missing = WestonSession::MissingTool();
    if (!missing.empty()) {
      GTEST_SKIP() << "needs " << missing << " (Debian: weston)";
    }
    std::string why;
    ASSERT_TRUE(weston_.Start(&why)) << why;
  }

  WestonSession weston_;
};

// On a compositor without the overlay it says so and how to start it there; with --fullscreen it
// runs, and says once that the desktop cannot be copied there.
TEST_F(WaylandWithoutLayerShell, SaysToUseFullscreenAndFallsBackToTheChromeMapOnce) {
  std::string output;
  EXPECT_EQ(RunToEnd({MeniscusWaylandPath()}, END_SECONDS, &output, weston_.ClientEnvironment()),
            1);
  EXPECT_NE(output.find("--fullscreen"), std::string::npos) << output;

  ChildProcess saver;
  ASSERT_TRUE(saver.Start({MeniscusWaylandPath(), "--fullscreen", "--texture", "desktop"},
                          weston_.ClientEnvironment()));
  const std::string fallback = "the surface shows the chrome map instead of the desktop.\n";
  ASSERT_TRUE(
      WaitUntil([&] { return saver.Output().find(fallback) != std::string::npos; }, SHOW_SECONDS))
      << saver.Output();
  saver.Signal(SIGTERM);
  int status = -1;
  ASSERT_TRUE(saver.WaitForExit(END_SECONDS, &status));
  EXPECT_EQ(status, 128 + SIGTERM) << saver.Output();
  const std::string said = saver.Output();
  EXPECT_EQ(said.find(fallback), said.rfind(fallback)) << said;
}

} // namespace
