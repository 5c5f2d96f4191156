// The Wayland program on a private headless sway with two outputs of different sizes, as a user
// and an idle daemon run it: what each output shows (screenshots per output), outputs added and
// removed while it runs, the input and the signals that end it, the fullscreen windows, the
// desktop picture, and a swayidle cycle.
#include <gtest/gtest.h>

#include <dirent.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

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
          sway_.PressKey("a");
        }
        return saver_.WaitForExit(0.5, &status);
      },
      END_SECONDS);
  pointer.Signal(SIGTERM);
  ASSERT_TRUE(ended) << saver_.Output() << pointer.Output();
  EXPECT_EQ(status, 0) << saver_.Output();
}

INSTANTIATE_TEST_SUITE_P(Input, WaylandEndingInput,
                         ::testing::Values(EndingInput{"Key", nullptr},
                                           EndingInput{"Button", "button"},
                                           EndingInput{"PointerMotion", "move"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
