// The saver run in this process under Wine, with a scripted effect and the settings in memory:
// the window by mode, the loop, the clean-up, the run count and time, the display mode.
// The tests set DPI awareness contexts of Windows 10 directly; the program looks them up.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <utility>
#include <vector>

#include "common/memory_store.h"
#include "common/setting_indices.h"
#include "common/settings_store.h"
#include "shell/frame_pacer.h"
#include "shell/saver_app.h"
#include "shell/saver_window_win.h"
#include "shell/win_test_util.h"

namespace {

constexpr char SETTINGS_PATH[] = "Software\\Meniscus\\Screen Saver";
// The stored run time is a float of seconds.
constexpr float RUN_TIME_ROUNDING = 0.01f;

// What the effect saw of its window when it started.
struct SeenWindow {
  char className[64] = {};
  char title[64] = {};
  LONG_PTR style = 0;
  LONG_PTR extendedStyle = 0;
  DPI_AWARENESS_CONTEXT awareness = nullptr;
  DPI_AWARENESS_CONTEXT threadAwareness = nullptr;
  HWND parent = nullptr;
  RECT rect{};
  DWORD bitsPerPixel = 0;
  MonitorLayout layout;
};

DWORD CurrentBitsPerPixel() {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
  return mode.dmBitsPerPel;
}

// Milliseconds by the performance counter: the test's own clock.
double NowMs() {
  LARGE_INTEGER count;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

class ScriptedApp : public SaverApp {
public:
  void Prepare() override {
    ++prepares;
    secureAtPrepare = onSecureDesktop;
    WNDCLASSA existing;
    classExistedAtPrepare =
        GetClassInfoA(GetModuleHandleA(nullptr), "MeniscusSaverWindow", &existing) != 0;
  }
  HResult Init(NativeWindow window, NativeDC dc) override {
    ++inits;
    updates = 0;
    initTick = GetTickCount();
    HWND hwnd = static_cast<HWND>(window);
    GetClassNameA(hwnd, seen.className, sizeof seen.className);
    GetWindowTextA(hwnd, seen.title, sizeof seen.title);
    seen.style = GetWindowLongPtrA(hwnd, GWL_STYLE);
    seen.extendedStyle = GetWindowLongPtrA(hwnd, GWL_EXSTYLE);
    seen.awareness = GetWindowDpiAwarenessContext(hwnd);
    seen.threadAwareness = GetThreadDpiAwarenessContext();
    seen.parent = GetParent(hwnd);
    GetWindowRect(hwnd, &seen.rect);
    seen.bitsPerPixel = CurrentBitsPerPixel();
    seen.layout = monitorLayout;
    suspendedAtInit = suspended;
    initHadDC = dc != nullptr;
    return initResult;
  }
  HResult Update(NativeWindow window, NativeDC) override {
    ++updates;
    if (onUpdate)
      onUpdate(static_cast<HWND>(window), updates);
    return updates == failingUpdate ? HR_FAIL : HR_OK;
  }
  HResult Render(NativeWindow, NativeDC) override {
    ++renders;
    return HR_OK;
  }
  HResult Shutdown(NativeWindow, NativeDC) override {
    ++shutdowns;
    return HR_OK;
  }

  static constexpr DWORD RUN_LIMIT_MS = 10000;
  HResult initResult = HR_OK;
  DWORD initTick = 0;
  int failingUpdate = -1;
  std::function<void(HWND, int)> onUpdate;
  int prepares = 0;
  int inits = 0;
  int updates = 0;
  int shutdowns = 0;
  int renders = 0;
  bool classExistedAtPrepare = true;
  bool secureAtPrepare = false;
  bool suspendedAtInit = false;
  bool initHadDC = false;
  SeenWindow seen;
};

class SaverRunTest : public ::testing::Test {
public:
  void SetUp() override {
    moduleInstance = GetModuleHandleA(nullptr);
    theApp = &app;
    saverWindow = nullptr;
  }
  void TearDown() override {
    EndRun();
    theApp = nullptr;
    currentMode = ModeConfigure;
  }

  // What the end of the process would do: the window and its class go.
  void EndRun() {
    if (saverWindow && IsWindow(saverWindow))
      DestroyWindow(saverWindow);
    saverWindow = nullptr;
    PumpMessages();
    UnregisterClassA("MeniscusSaverWindow", GetModuleHandleA(nullptr));
  }

  // Runs the mode and returns how long the run took by the test's clock, in seconds.
  double RunAs(SaverMode mode, HWND parent = nullptr) {
    currentMode = mode;
    const double startMs = NowMs();
    app.Run(parent, SW_SHOW);
    return (NowMs() - startMs) / 1000.0;
  }

  void StoreInteger(int32_t index, int32_t value) {
    NativeKey key = store.CreateKey(CURRENT_USER_ROOT, SETTINGS_PATH);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(store.SetValue(key, ValueName(SETTINGS_GROUP, index).c_str(), ValueKind::Integer,
                               &value, sizeof value));
    store.CloseKey(key);
  }

  int32_t RunCount() const {
    const MemoryStore::StoredValue* value = store.Find(
        CURRENT_USER_ROOT, SETTINGS_PATH, ValueName(SETTINGS_GROUP, RUN_COUNT_INDEX).c_str());
    if (!value || value->bytes.size() != 4)
      return -1;
    int32_t count;
    std::memcpy(&count, value->bytes.data(), 4);
    return count;
  }

  bool HasRunTime(float* seconds) const {
    const MemoryStore::StoredValue* value =
        store.Find(CURRENT_USER_ROOT, SETTINGS_PATH,
                   ValueName(SETTINGS_GROUP, TOTAL_RUN_SECONDS_INDEX).c_str());
    if (!value || value->bytes.size() != 4)
      return false;
    std::memcpy(seconds, value->bytes.data(), 4);
    return true;
  }

  MemoryStore store;
  ScopedStoreOverride storeOverride{store};
  ScriptedApp app;
};

// A key within the grace time closes the full-screen saver.
void PressKeyAt(ScriptedApp& app, int frame) {
  app.onUpdate = [frame](HWND window, int update) {
    if (update == frame)
      SendMessageA(window, WM_KEYDOWN, 'A', 0);
  };
}

TEST_F(SaverRunTest, FullScreenRunsTopmostOverTheScreenUntilAKey) {
  PressKeyAt(app, 3);
  const double ran = RunAs(ModeSaver);
  EXPECT_EQ(app.prepares, 1);
  EXPECT_FALSE(app.classExistedAtPrepare);
  ASSERT_EQ(app.inits, 1);
  EXPECT_TRUE(app.initHadDC);
  EXPECT_TRUE(app.suspendedAtInit);
  EXPECT_STREQ(app.seen.className, "MeniscusSaverWindow");
  EXPECT_STREQ(app.seen.title, "Meniscus");
  EXPECT_EQ(app.seen.style & 0xFFFF0000, WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  EXPECT_TRUE(app.seen.extendedStyle & WS_EX_TOPMOST);
  EXPECT_EQ(app.seen.rect.left, 0);
  EXPECT_EQ(app.seen.rect.top, 0);
  EXPECT_EQ(app.seen.rect.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(app.seen.rect.bottom, GetSystemMetrics(SM_CYSCREEN));
  // The surfaces are laid out over the monitors before the effect starts.
  ASSERT_EQ(app.seen.layout.viewportCount, 1);
  const DrawRect& whole = app.seen.layout.viewports[0].area;
  EXPECT_EQ(whole.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(whole.height, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_FALSE(app.notReady);
  EXPECT_GE(app.updates, 3);
  EXPECT_EQ(app.shutdowns, 1);
  EXPECT_FALSE(IsWindow(saverWindow));
  EXPECT_EQ(RunCount(), 1);
  float seconds = -1;
  EXPECT_TRUE(HasRunTime(&seconds));
  EXPECT_GE(seconds, 0.0f);
  EXPECT_LE(seconds, ran + RUN_TIME_ROUNDING);
}

// The run goes on until the effect has run that long by a clock of the test's own, not the
// program's; then a key ends it. A run that outlives its key ends at the run limit.
void PressKeyAfter(ScriptedApp& app, DWORD ms) {
  app.onUpdate = [&app, ms](HWND window, int) {
    const DWORD ran = GetTickCount() - app.initTick;
    if (ran >= ScriptedApp::RUN_LIMIT_MS)
      DestroyWindow(window);
    else if (ran >= ms)
      SendMessageA(window, WM_KEYDOWN, 'A', 0);
  };
}

// The full-screen run's update check is armed on the saver window, which hands it its messages,
// and lives as long as the run.
TEST_F(SaverRunTest, TheFullScreenRunArmsItsUpdateCheckOnItsWindow) {
  HWND armedOn = nullptr;
  HWND window = nullptr;
  app.onUpdate = [&](HWND updating, int update) {
    if (update != 1)
      return;
    window = updating;
    armedOn = runUpdater ? static_cast<HWND>(runUpdater->timerWindow) : nullptr;
    SendMessageA(updating, WM_KEYDOWN, 'A', 0);
  };
  RunAs(ModeSaver);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(armedOn, window) << "no update check was armed on the saver window";
  EXPECT_EQ(runUpdater, nullptr);
}

// Each run adds at least the time the effect ran and at most the whole run's time.
TEST_F(SaverRunTest, RunCountAndRunTimeAddUp) {
  PressKeyAfter(app, 600);
  const double firstRan = RunAs(ModeSaver);
  EndRun();
  float first = 0;
  ASSERT_TRUE(HasRunTime(&first));
  EXPECT_GE(first, 0.6f - RUN_TIME_ROUNDING);
  EXPECT_LE(first, firstRan + RUN_TIME_ROUNDING);
  const double secondRan = RunAs(ModeSaver);
  float both = 0;
  ASSERT_TRUE(HasRunTime(&both));
  EXPECT_GE(both - first, 0.6f - RUN_TIME_ROUNDING);
  EXPECT_LE(both - first, secondRan + RUN_TIME_ROUNDING);
  EXPECT_EQ(RunCount(), 2);
}

// With the limit the effect is asked for no more frames than the display shows; without it, for
// more. The unlimited run ends once it has drawn three times what the display would allow, the
// limited one after a second of frames.
TEST_F(SaverRunTest, TheFrameRateLimitKeepsTheFramesToTheDisplaysRate) {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
  const double frameMs = 1000.0 / DisplayRefreshRate(static_cast<int32_t>(mode.dmDisplayFrequency));
  constexpr size_t FEWEST_FRAMES = 30;
  constexpr double LONGEST_RUN_MS = 1000;
  for (const int32_t limit : {1, 0}) {
    StoreInteger(LIMIT_FRAME_RATE_INDEX, limit);
    std::vector<double> frames;
    // The most frames the display shows from the first frame to the last.
    auto allowed = [&frames, frameMs] {
      return std::floor((frames.back() - frames.front()) / frameMs) + 1;
    };
    app.onUpdate = [&](HWND window, int) {
      frames.push_back(NowMs());
      if (frames.back() - frames.front() >= LONGEST_RUN_MS ||
          (frames.size() >= FEWEST_FRAMES && frames.size() > 3 * allowed()))
        DestroyWindow(window);
    };
    RunAs(ModeSaver);
    EndRun();
    ASSERT_GE(frames.size(), 2u) << "limit " << limit;
    const double spanMs = frames.back() - frames.front();
    if (limit)
      EXPECT_LE(frames.size(), allowed() + 1) << "in " << spanMs << " ms";
    else
      EXPECT_GT(frames.size(), 3 * allowed()) << "in " << spanMs << " ms";
  }
}

TEST_F(SaverRunTest, AFailingUpdateEndsTheLoopAndStillCleansUp) {
  app.failingUpdate = 2;
  RunAs(ModeSaver);
  EXPECT_EQ(app.updates, 2);
  EXPECT_EQ(app.shutdowns, 1);
  float seconds;
  EXPECT_TRUE(HasRunTime(&seconds));
}

TEST_F(SaverRunTest, AFailingInitStopsBeforeTheLoopAndRecordsOnlyTheCount) {
  app.initResult = HR_FAIL;
  RunAs(ModeSaver);
  EXPECT_EQ(app.inits, 1);
  EXPECT_EQ(app.updates, 0);
  EXPECT_EQ(app.shutdowns, 0);
  EXPECT_TRUE(app.notReady);
  EXPECT_EQ(RunCount(), 1);
  float seconds;
  EXPECT_FALSE(HasRunTime(&seconds));
}

TEST_F(SaverRunTest, PreviewDrawsInItsParentIgnoresInputAndEndsWithIt) {
  // The control panel's window need not be aware of each monitor's scale, as the saver is.
  const DPI_AWARENESS_CONTEXT own =
      SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE);
  HWND parent = CreateWindowExA(0, "STATIC", "control panel", WS_POPUP | WS_VISIBLE, 30, 40, 152,
                                112, nullptr, nullptr, nullptr, nullptr);
  SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
  const DPI_AWARENESS_CONTEXT runner = GetThreadDpiAwarenessContext();
  app.onUpdate = [parent](HWND window, int update) {
    if (update == 2) {
      SendMessageA(window, WM_KEYDOWN, 'A', 0);
      SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0);
      for (int i = 0; i < 8; ++i)
        SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(i, i));
    }
    if (update == 10)
      DestroyWindow(parent);
  };
  RunAs(ModePreview, parent);
  ASSERT_EQ(app.inits, 1);
  EXPECT_STREQ(app.seen.title, "Meniscus Preview");
  EXPECT_EQ(app.seen.parent, parent);
  EXPECT_EQ(app.seen.style & 0xFFFF0000, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  EXPECT_TRUE(AreDpiAwarenessContextsEqual(app.seen.awareness, DPI_AWARENESS_CONTEXT_SYSTEM_AWARE))
      << "the preview must share its parent's DPI awareness";
  // Wine gives a child its parent's awareness by itself; Windows takes the thread's.
  EXPECT_TRUE(
      AreDpiAwarenessContextsEqual(app.seen.threadAwareness, DPI_AWARENESS_CONTEXT_SYSTEM_AWARE))
      << "the preview is made and run in its parent's DPI awareness";
  EXPECT_TRUE(AreDpiAwarenessContextsEqual(GetThreadDpiAwarenessContext(), runner))
      << "the run gives the thread its own awareness back";
  SetThreadDpiAwarenessContext(own);
  EXPECT_EQ(app.seen.extendedStyle & WS_EX_TOPMOST, 0);
  EXPECT_EQ(app.seen.rect.right - app.seen.rect.left, 152);
  EXPECT_EQ(app.seen.rect.bottom - app.seen.rect.top, 112);
  // The preview's drawable is a monitor of its own: no monitors laid out for it.
  EXPECT_EQ(app.seen.layout.viewportCount, 0);
  EXPECT_EQ(app.updates, 10);
  EXPECT_EQ(app.shutdowns, 1);
  EXPECT_EQ(RunCount(), 1);
}

TEST_F(SaverRunTest, PreviewWithoutAParentWindowReturnsAtOnce) {
  HWND gone =
      CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  for (HWND parent : {static_cast<HWND>(nullptr), gone}) {
    RunAs(ModePreview, parent);
    EndRun();
  }
  EXPECT_EQ(app.inits, 0);
  EXPECT_EQ(app.prepares, 2);
  EXPECT_EQ(RunCount(), 2);
}

// Windows runs the saver on a desktop of its own when it asks for the password on resume; Wine's
// default desktop is the user's. (The saver on a named desktop: e2e_secure_desktop.)
TEST_F(SaverRunTest, OnTheDefaultDesktopTheRunIsTheUsers) {
  app.onSecureDesktop = true;
  RunAs(ModePreview, nullptr);
  EXPECT_EQ(app.prepares, 1);
  EXPECT_FALSE(app.secureAtPrepare);
}

// What happened in the 400 ms after the monitor was powered down at the second frame.
struct PowerDownRound {
  int frames = -1; // -1: the window went before the time was up
  int paints = 0;
};

PowerDownRound RunPowerDownRound(SaverRunTest& test, ScriptedApp& app) {
  static PowerDownRound round;
  static int updatesAtPowerDown;
  static int rendersAtPowerDown;
  round = PowerDownRound{};
  app.onUpdate = [](HWND window, int update) {
    if (update != 2)
      return;
    SendMessageA(window, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
    updatesAtPowerDown = update;
    rendersAtPowerDown = static_cast<ScriptedApp*>(theApp)->renders;
    SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR timer, DWORD) {
      KillTimer(nullptr, timer);
      auto* scripted = static_cast<ScriptedApp*>(theApp);
      round.frames = scripted->updates - updatesAtPowerDown;
      round.paints = scripted->renders - rendersAtPowerDown;
      DestroyWindow(saverWindow);
    });
  };
  test.RunAs(ModeSaver);
  test.EndRun();
  return round;
}

TEST_F(SaverRunTest, StopWhenMonitorOffDecidesWhetherFramesContinue) {
  for (int32_t stop : {1, 0}) {
    app.stopWhenMonitorOff = stop;
    // Other programs' windows on the same screen may repaint or deactivate the saver meanwhile.
    // A paint ends the suspension by design, so such a round shows nothing and is run again.
    PowerDownRound round;
    for (int attempt = 0; attempt < 3 && (round.frames < 0 || round.paints > 0); ++attempt)
      round = RunPowerDownRound(*this, app);
    ASSERT_GE(round.frames, 0) << stop;
    ASSERT_EQ(round.paints, 0) << stop;
    if (stop) {
      EXPECT_EQ(round.frames, 0);
    } else {
      EXPECT_GT(round.frames, 5);
    }
  }
}

// The first mode the display offers at another depth than the current one, if any.
bool OtherDepthMode(DEVMODEA* found) {
  const DWORD current = CurrentBitsPerPixel();
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  for (DWORD n = 0; EnumDisplaySettingsA(nullptr, n, &mode); ++n) {
    if (mode.dmBitsPerPel != current && mode.dmBitsPerPel > 8 &&
        static_cast<int>(mode.dmPelsWidth) == GetSystemMetrics(SM_CXSCREEN)) {
      *found = mode;
      return true;
    }
  }
  return false;
}

TEST_F(SaverRunTest, TheChosenDisplayModeHoldsDuringTheRunAndIsRestoredAfter) {
  DEVMODEA mode;
  if (!OtherDepthMode(&mode))
    GTEST_SKIP() << "the display offers one depth only";
  const DWORD before = CurrentBitsPerPixel();
  std::snprintf(app.resolutionText, sizeof app.resolutionText, "%lu x %lu, %lu bits, %lu Hz",
                mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel, mode.dmDisplayFrequency);
  PressKeyAt(app, 2);
  RunAs(ModeSaver);
  EXPECT_EQ(app.seen.bitsPerPixel, mode.dmBitsPerPel);
  EXPECT_EQ(app.seen.rect.right, static_cast<LONG>(mode.dmPelsWidth));
  EXPECT_EQ(CurrentBitsPerPixel(), before);
}

TEST_F(SaverRunTest, AModeTheDisplayLacksEndsTheRunAfterTwoBoxes) {
  std::snprintf(app.resolutionText, sizeof app.resolutionText, "4321 x 1234, 32 bits, 0 Hz");
  // The notice comes once the switching error has been answered.
  auto boxes = std::async(std::launch::async, [] {
    AnsweredBox switching = AnswerBox("Resolution Switching Error");
    return std::make_pair(switching, AnswerBox("Meniscus"));
  });
  RunAs(ModeSaver);
  const auto [switching, notice] = boxes.get();
  EXPECT_EQ(switching.text, "The video mode 4321x1234x32 0Hz is not supported\n");
  EXPECT_NE(notice.text.find("display mode"), std::string::npos);
  EXPECT_EQ(app.inits, 0);
  EXPECT_EQ(saverWindow, nullptr);
  EXPECT_EQ(RunCount(), 1);
}

TEST_F(SaverRunTest, ATextThatScansToNoSensibleModeRunsAtTheCurrentMode) {
  const DWORD before = CurrentBitsPerPixel();
  std::snprintf(app.resolutionText, sizeof app.resolutionText, "0 x 0, 16 bits, 0 Hz");
  PressKeyAt(app, 2);
  RunAs(ModeSaver);
  ASSERT_EQ(app.inits, 1);
  EXPECT_EQ(app.seen.bitsPerPixel, before);
  EXPECT_EQ(app.seen.rect.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(app.seen.rect.bottom, GetSystemMetrics(SM_CYSCREEN));
}

} // namespace
