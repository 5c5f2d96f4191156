// The saver window's procedure on a real window under Wine: every close rule, the system
// commands, painting, the 'I' key and the password message, full screen and in the preview.
#include "shell/saver_window_win.h"

#include <gtest/gtest.h>

#include <cstring>

#include "shell/saver_app.h"
#include "shell/win_test_util.h"

namespace {

constexpr char TEST_CLASS[] = "MeniscusWindowTest";

class CountingApp : public SaverApp {
public:
  HResult Render(NativeWindow, NativeDC dc) override {
    ++renders;
    renderHadDC = dc != nullptr;
    return HR_OK;
  }
  void Resize(NativeWindow) override { viewportsAtResize = monitorLayout.viewportCount; }
  int renders = 0;
  bool renderHadDC = false;
  int32_t viewportsAtResize = -1;
};

class SaverWindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    moduleInstance = GetModuleHandleA(nullptr);
    ASSERT_TRUE(RegisterSaverClass(TEST_CLASS));
  }

  void SetUp() override { theApp = &app; }

  void TearDown() override {
    Discard();
    theApp = nullptr;
    currentMode = ModeConfigure;
  }

  void Discard() {
    if (parent_)
      DestroyWindow(parent_);
    if (IsWindow(window_))
      DestroyWindow(window_);
    parent_ = nullptr;
    PumpMessages();
  }

  // A hidden window of the saver class, so that no activation change reaches it by itself.
  HWND Make(SaverMode mode) {
    currentMode = mode;
    if (mode == ModePreview) {
      parent_ = CreateWindowExA(0, "STATIC", "parent", WS_POPUP, 0, 0, 200, 150, nullptr, nullptr,
                                nullptr, nullptr);
    }
    window_ = CreateWindowExA(0, TEST_CLASS, "test", mode == ModePreview ? WS_CHILD : WS_POPUP, 0,
                              0, 100, 100, parent_, nullptr, GetModuleHandleA(nullptr), nullptr);
    saverWindow = window_;
    return window_;
  }

  // Sends the message, then dispatches what it caused; true when the window is then gone.
  bool SendAndSettle(UINT message, WPARAM wParam, LPARAM lParam) {
    SendMessageA(window_, message, wParam, lParam);
    quitSeen_ = PumpMessages() || quitSeen_;
    return !IsWindow(window_);
  }

  CountingApp app;
  HWND window_ = nullptr;
  HWND parent_ = nullptr;
  bool quitSeen_ = false;
};

struct Input {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

const Input CLOSING_INPUTS[] = {
    {"key", WM_KEYDOWN, 'A', 0},
    {"left button", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)},
    {"right button", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5)},
    {"middle button", WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(5, 5)},
    {"deactivation", WM_ACTIVATE, WA_INACTIVE, 0},
    {"application deactivation", WM_ACTIVATEAPP, FALSE, 0},
    {"frame deactivation", WM_NCACTIVATE, FALSE, 0},
};

TEST_F(SaverWindowTest, FullScreenClosesOnEveryInputWithinTheGraceTime) {
  for (const Input& input : CLOSING_INPUTS) {
    Make(ModeSaver);
    quitSeen_ = false;
    EXPECT_TRUE(SendAndSettle(input.message, input.wParam, input.lParam)) << input.name;
    EXPECT_TRUE(quitSeen_) << input.name;
  }
}

TEST_F(SaverWindowTest, FullScreenAfterTheGraceTimeClosesWhenTheSystemAcceptsThePassword) {
  Make(ModeSaver);
  closeRules.createTick = GetTickCount() - 10000;
  // The NT family verifies by itself, so the verification allows the close.
  EXPECT_TRUE(SendAndSettle(WM_KEYDOWN, VK_SPACE, 0));
}

TEST_F(SaverWindowTest, FullScreenIgnoresACloseNoRuleAskedForAndTheSystemCommands) {
  Make(ModeSaver);
  PostMessageA(window_, WM_CLOSE, 0, 0);
  PumpMessages();
  EXPECT_TRUE(IsWindow(window_));
  const WPARAM swallowed[] = {SC_NEXTWINDOW, SC_PREVWINDOW, SC_CLOSE, SC_SCREENSAVE};
  for (WPARAM command : swallowed) {
    EXPECT_EQ(SendMessageA(window_, WM_SYSCOMMAND, command, 0), 0);
    PumpMessages();
    EXPECT_TRUE(IsWindow(window_)) << std::hex << command;
  }
  EXPECT_FALSE(closeRules.closeRequested);
}

TEST_F(SaverWindowTest, FullScreenClosesOnTheSixthMoveToANewPosition) {
  Make(ModeSaver);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(SendAndSettle(WM_MOUSEMOVE, 0, MAKELPARAM(10 + i, 20))) << i;
    EXPECT_FALSE(SendAndSettle(WM_MOUSEMOVE, 0, MAKELPARAM(10 + i, 20))) << i; // same place
  }
  app.suspended = true;
  // Coordinates are signed: (-3, -4) is a new position.
  EXPECT_TRUE(SendAndSettle(WM_MOUSEMOVE, 0, MAKELPARAM(-3, -4)));
  EXPECT_FALSE(app.suspended);
  EXPECT_EQ(closeRules.lastMouseX, -3);
  EXPECT_EQ(closeRules.lastMouseY, -4);
}

TEST_F(SaverWindowTest, FullScreenFollowsTheMonitorPowerAndHidesTheCursor) {
  Make(ModeSaver);
  const struct {
    LPARAM state;
    bool suspended;
  } steps[] = {{2, true}, {-1, false}, {1, true}, {0, false}};
  for (const auto& step : steps) {
    SendMessageA(window_, WM_SYSCOMMAND, SC_MONITORPOWER, step.state);
    EXPECT_EQ(app.suspended, step.suspended) << step.state;
  }
  EXPECT_EQ(SendMessageA(window_, WM_SETCURSOR, reinterpret_cast<WPARAM>(window_),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            1);
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_TRUE(IsWindow(window_));
}

// The notification Windows sends for the console display's power state: 0 off, 1 on, 2 dimmed.
LRESULT SendDisplayState(HWND window, DWORD state, const GUID& setting) {
  POWERBROADCAST_SETTING broadcast{};
  broadcast.PowerSetting = setting;
  broadcast.DataLength = sizeof state;
  memcpy(broadcast.Data, &state, sizeof state);
  return SendMessageA(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                      reinterpret_cast<LPARAM>(&broadcast));
}

constexpr GUID CONSOLE_DISPLAY_STATE = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
// Another power setting (the power scheme's), which says nothing about the display.
constexpr GUID POWER_SCHEME_PERSONALITY = {
    0x245d8541, 0x3943, 0x4422, {0xb0, 0x25, 0x13, 0xa7, 0x84, 0xf6, 0x79, 0xb7}};

TEST_F(SaverWindowTest, FullScreenFollowsTheDisplayStateNotification) {
  Make(ModeSaver);
  const struct {
    DWORD state;
    bool suspended;
  } steps[] = {{0, true}, {1, false}, {0, true}, {2, false}};
  for (const auto& step : steps) {
    EXPECT_EQ(SendDisplayState(window_, step.state, CONSOLE_DISPLAY_STATE), TRUE);
    EXPECT_EQ(app.suspended, step.suspended) << step.state;
  }
  app.suspended = false;
  SendDisplayState(window_, 0, POWER_SCHEME_PERSONALITY);
  EXPECT_FALSE(app.suspended);
  Discard();
  Make(ModePreview);
  SendDisplayState(window_, 0, CONSOLE_DISPLAY_STATE);
  EXPECT_FALSE(app.suspended) << "the preview draws on whatever the display does";
}

TEST_F(SaverWindowTest, PaintDrawsOnceTheEffectIsReady) {
  Make(ModeSaver);
  app.suspended = true;
  SendMessageA(window_, WM_PAINT, 0, 0);
  EXPECT_EQ(app.renders, 0);
  EXPECT_TRUE(app.suspended);
  app.notReady = false;
  SendMessageA(window_, WM_PAINT, 0, 0);
  EXPECT_EQ(app.renders, 1);
  EXPECT_TRUE(app.renderHadDC);
  EXPECT_FALSE(app.suspended);
}

// A changed display (a monitor unplugged, another mode): the full-screen window moves over the
// whole virtual screen again and the stale viewports give way to the monitors there are now,
// before the effect is told. The preview's window belongs to its parent and stays as it is.
TEST_F(SaverWindowTest, DisplayChangeLaysTheFullScreenWindowOutAfresh) {
  const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  const int monitors = GetSystemMetrics(SM_CMONITORS);
  for (SaverMode mode : {ModeSaver, ModePreview}) {
    Make(mode);
    // Three monitors that are no longer there.
    app.monitorLayout.viewportCount = 3;
    app.viewportsAtResize = -1;
    app.multiMonitorMode = MultiMonitorEach;
    SendAndSettle(WM_DISPLAYCHANGE, 32, MAKELPARAM(screen.right, screen.bottom));
    RECT rect{};
    GetWindowRect(window_, &rect);
    if (mode == ModeSaver) {
      EXPECT_EQ(rect.left, screen.left);
      EXPECT_EQ(rect.top, screen.top);
      EXPECT_EQ(rect.right, screen.right);
      EXPECT_EQ(rect.bottom, screen.bottom);
      EXPECT_EQ(app.monitorLayout.viewportCount, monitors);
      EXPECT_EQ(app.viewportsAtResize, monitors);
      const DrawRect& first = app.monitorLayout.viewports[0].area;
      EXPECT_GT(first.width, 0);
      EXPECT_GT(first.height, 0);
    } else {
      EXPECT_EQ(rect.right - rect.left, 100);
      EXPECT_EQ(app.monitorLayout.viewportCount, 3);
      EXPECT_EQ(app.viewportsAtResize, -1);
    }
    Discard();
  }
}

TEST_F(SaverWindowTest, TheIKeyAsksForTheWebPageInEveryMode) {
  for (SaverMode mode : {ModeSaver, ModePreview}) {
    app.pageRequest = false;
    Make(mode);
    SendAndSettle(WM_KEYDOWN, 'I', 0);
    EXPECT_TRUE(app.pageRequest) << mode;
    Discard();
  }
}

TEST_F(SaverWindowTest, PreviewIgnoresInputAndEndsWithItsParent) {
  Make(ModePreview);
  for (const Input& input : CLOSING_INPUTS)
    EXPECT_FALSE(SendAndSettle(input.message, input.wParam, input.lParam)) << input.name;
  for (int i = 0; i < 10; ++i)
    EXPECT_FALSE(SendAndSettle(WM_MOUSEMOVE, 0, MAKELPARAM(i, i)));
  EXPECT_EQ(SendMessageA(window_, WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
  EXPECT_FALSE(app.suspended);
  EXPECT_FALSE(closeRules.closeRequested);

  DestroyWindow(parent_);
  parent_ = nullptr;
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_TRUE(PumpMessages());
}

TEST_F(SaverWindowTest, PreviewClosesOnAnyCloseMessage) {
  Make(ModePreview);
  PostMessageA(window_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpMessages());
  EXPECT_FALSE(IsWindow(window_));
}

TEST_F(SaverWindowTest, ThePasswordMessageAnswersWithTheVerification) {
  Make(ModeSaver);
  EXPECT_EQ(SendMessageA(window_, WM_VERIFY_PASSWORD, 0, 0), 1);
  EXPECT_TRUE(IsWindow(window_));
}

TEST(BrowserWindowFinder, FindsABrowserTitleAmongTheTopLevelWindows) {
  bool found = false;
  EnumWindows(BrowserWindowFinder, reinterpret_cast<LPARAM>(&found));
  EXPECT_FALSE(found);
  HWND browser = CreateWindowExA(0, "STATIC", "Start - Netscape", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
  EnumWindows(BrowserWindowFinder, reinterpret_cast<LPARAM>(&found));
  EXPECT_TRUE(found);
  DestroyWindow(browser);
}

// A top-level window on a thread of its own that stops pumping messages once it is made, until
// released.
class HungWindow {
public:
  HungWindow() {
    thread_ = CreateThread(nullptr, 0, Main, this, 0, nullptr);
    WaitForSingleObject(made_, 10000);
  }
  ~HungWindow() {
    Release();
    CloseHandle(thread_);
    CloseHandle(made_);
    CloseHandle(release_);
  }
  // Lets the thread answer again, then destroy its window and end.
  void Release() {
    SetEvent(release_);
    WaitForSingleObject(thread_, 10000);
  }
  HWND window = nullptr;

private:
  static DWORD WINAPI Main(void* self) {
    auto* hung = static_cast<HungWindow*>(self);
    hung->window = CreateWindowExA(0, "STATIC", "Hung", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    SetEvent(hung->made_);
    WaitForSingleObject(hung->release_, INFINITE);
    PumpMessages();
    DestroyWindow(hung->window);
    return 0;
  }
  HANDLE made_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread_ = nullptr;
};

struct BrowserSearch {
  bool found = false;
  static DWORD WINAPI Run(void* self) {
    auto* search = static_cast<BrowserSearch*>(self);
    EnumWindows(BrowserWindowFinder, reinterpret_cast<LPARAM>(&search->found));
    return 0;
  }
};

// Waits up to 30 s for the thread to end, answering this thread's windows meanwhile.
bool EndsWhilePumping(HANDLE thread) {
  for (const DWORD start = GetTickCount(); GetTickCount() - start < 30000;) {
    if (MsgWaitForMultipleObjects(1, &thread, FALSE, 1000, QS_ALLINPUT) == WAIT_OBJECT_0)
      return true;
    PumpMessages();
  }
  return false;
}

TEST(BrowserWindowFinder, ComesBackPastAWindowThatStopsAnsweringAndStillFindsTheBrowser) {
  HungWindow hung;
  ASSERT_TRUE(IsWindow(hung.window));
  HWND browser = CreateWindowExA(0, "STATIC", "Start - Netscape", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
  // The search runs on a thread of its own so that this one keeps answering for the browser
  // window.
  BrowserSearch search;
  HANDLE thread = CreateThread(nullptr, 0, BrowserSearch::Run, &search, 0, nullptr);
  EXPECT_TRUE(EndsWhilePumping(thread)) << "the search still waits for the hung window";
  EXPECT_TRUE(search.found);
  // Answering again lets a search that still waits end before the test does.
  hung.Release();
  EndsWhilePumping(thread);
  CloseHandle(thread);
  DestroyWindow(browser);
}

} // namespace
