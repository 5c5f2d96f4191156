// The saver run of the drawing modes: settings and run count, the desktop snapshot, the window
// (a child of the preview window, or topmost over the whole screen after an optional display
// mode switch), the effect's start, the message loop that draws whenever no message waits, the
// clean-up, the run's time, and the maker's web page when the user asked for it (not from the
// secure desktop of a password on resume).
#include <windows.h>

#include "common/clock.h"
#include "common/encoded_text.h"
#include "common/setting_indices.h"
#include "common/settings_store.h"
#include "literals.h"
#include "shell/display_mode.h"
#include "shell/frame_pacer_win.h"
#include "shell/monitors_win.h"
#include "shell/run_rules.h"
#include "shell/saver_app.h"
#include "shell/saver_window_win.h"
#include "update/updater.h"
#include "update/web_page.h"

namespace {

constexpr char USER_DESKTOP_NAME[] = "Default";
constexpr DWORD DESKTOP_NAME_SIZE = 256;
constexpr DWORD SAVER_EXTENDED_STYLE = WS_EX_TOPMOST;
constexpr DWORD SAVER_STYLE = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// An OpenGL window clips its siblings and children (the SetPixelFormat documentation).
constexpr DWORD PREVIEW_STYLE = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

void WarningBox(const char* encodedText, const char* encodedCaption) {
  EncodedText text(encodedText);
  EncodedText caption(encodedCaption);
  MessageBoxA(nullptr, text.Text(), caption.Text(), MB_ICONWARNING | MB_OK);
}

bool AccessRunValue(bool save, int32_t index, int32_t* integer, float* real) {
  EncodedText key(literal::SettingsKey);
  return AccessValue(save, CURRENT_USER_ROOT, key.Text(), SETTINGS_GROUP, index, integer, real,
                     nullptr, 0);
}

void CountRun() {
  int32_t runCount = 0;
  AccessRunValue(false, RUN_COUNT_INDEX, &runCount, nullptr);
  ++runCount;
  AccessRunValue(true, RUN_COUNT_INDEX, &runCount, nullptr);
}

// The start is kept at the clock's own precision: a single-precision reading of a clock that
// counts from system start loses whole seconds once the system has run for a few months.
void AddRunTime(double startMs) {
  const float elapsedSeconds = static_cast<float>((ClockMs() - startMs) * 0.001);
  float totalRunSeconds = 0.0f;
  AccessRunValue(false, TOTAL_RUN_SECONDS_INDEX, nullptr, &totalRunSeconds);
  totalRunSeconds += elapsedSeconds;
  AccessRunValue(true, TOTAL_RUN_SECONDS_INDEX, nullptr, &totalRunSeconds);
}

// Where and how large the window is, and under which title.
struct WindowPlan {
  HWND parent = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  char title[WINDOW_TEXT_SIZE] = {};
};

// The preview goes into the control panel's window; false when there is none.
bool PlanPreview(HWND parent, WindowPlan* plan) {
  if (!parent || !IsWindow(parent))
    return false;
  RECT client{};
  GetClientRect(parent, &client);
  plan->parent = parent;
  plan->width = client.right - client.left;
  plan->height = client.bottom - client.top;
  EncodedText previewTitle(literal::PreviewTitle);
  lstrcpynA(plan->title, previewTitle.Text(), sizeof plan->title);
  return true;
}

// Full screen over the virtual screen, every monitor included, as it is once the chosen display
// mode (of the primary monitor) is set: none while another copy runs (that one comes to the
// front), none when the mode cannot be set.
bool PlanFullScreen(const char* className, const DisplayModePlan& modePlan, WindowPlan* plan) {
  HWND running = FindWindowA(className, plan->title);
  if (running && IsWindow(running)) {
    SetForegroundWindow(running);
    return false;
  }
  if (modePlan.switchMode) {
    const DisplayMode& mode = modePlan.mode;
    if (!SwitchDisplayMode(mode.width, mode.height, mode.bitsPerPixel, mode.refreshRate)) {
      WarningBox(literal::ModeFailedText, literal::ProgramName);
      return false;
    }
  }
  const ScreenRect screen = VirtualScreen();
  plan->x = screen.left;
  plan->y = screen.top;
  plan->width = screen.right - screen.left;
  plan->height = screen.bottom - screen.top;
  return true;
}

// A child window must have its parent's DPI awareness; the control panel's preview window need
// not share the per-monitor awareness of this process. For as long as it lives, this sets the
// thread's awareness to the window's, so that the child and every size the thread reads agree
// with the parent; on Windows 10 1607 and later (earlier ones have no such contexts).
class ScopedThreadDpiAwareness {
public:
  explicit ScopedThreadDpiAwareness(HWND window) {
    HMODULE user = GetModuleHandleA("user32.dll");
    const auto windowContext = reinterpret_cast<WindowContextFunction>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetWindowDpiAwarenessContext")));
    setContext_ = reinterpret_cast<SetContextFunction>(
        reinterpret_cast<void*>(GetProcAddress(user, "SetThreadDpiAwarenessContext")));
    if (!window || !windowContext || !setContext_)
      return;
    if (DPI_AWARENESS_CONTEXT context = windowContext(window))
      previous_ = setContext_(context);
  }
  ~ScopedThreadDpiAwareness() {
    if (previous_)
      setContext_(previous_);
  }
  ScopedThreadDpiAwareness(const ScopedThreadDpiAwareness&) = delete;
  ScopedThreadDpiAwareness& operator=(const ScopedThreadDpiAwareness&) = delete;

private:
  using WindowContextFunction = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
  using SetContextFunction = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
  SetContextFunction setContext_ = nullptr;
  DPI_AWARENESS_CONTEXT previous_ = nullptr;
};

HWND CreateSaverWindow(const char* className, const WindowPlan& plan) {
  const bool fullScreen = currentMode == ModeSaver;
  return CreateWindowExA(fullScreen ? SAVER_EXTENDED_STYLE : 0, className, plan.title,
                         fullScreen ? SAVER_STYLE : PREVIEW_STYLE, plan.x, plan.y, plan.width,
                         plan.height, plan.parent, nullptr, static_cast<HINSTANCE>(moduleInstance),
                         nullptr);
}

void SetSaverRunning(bool running) {
  BOOL previous = FALSE;
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, &previous, 0);
}

// Gives the system its normal state back after a full-screen run.
void EndFullScreen(const DisplayModePlan& modePlan) {
  SetSaverRunning(false);
  if (modePlan.restoreAtEnd)
    SwitchDisplayMode(0, 0, 0, 0);
}

// Draws a frame whenever no message waits and the next frame is due, until the window is gone or
// the effect fails.
void RunMessageLoop(SaverApp& app, HDC dc, DisplayPacing& pacing) {
  for (;;) {
    MSG message;
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT)
        return;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    } else if (LoopShouldWait(app.notReady, app.suspended, app.stopWhenMonitorOff)) {
      WaitMessage();
    } else if (!pacing.FrameDue()) {
      pacing.WaitForFrameOrMessage();
    } else {
      if (Failed(app.Update(saverWindow, dc)))
        return;
      pacing.FrameShown();
      Sleep(0);
    }
  }
}

// Starts the effect on the window and runs the loop, then stops the effect. False when the effect
// could not start; the device context is released either way.
bool StartAndRun(SaverApp& app, Updater& updater, int32_t showCommand) {
  const bool fullScreen = currentMode == ModeSaver;
  ScopedWindowDC dc(GetDC(saverWindow), WindowDCCloser{saverWindow});
  if (Failed(app.Init(saverWindow, dc.Get())))
    return false;
  app.notReady = false;
  if (fullScreen)
    SetForegroundWindow(saverWindow);
  ShowWindow(saverWindow, showCommand);
  if (fullScreen)
    updater.ArmUpdateCheck(saverWindow);
  {
    DisplayPacing pacing(app.limitFrameRate != 0);
    RunMessageLoop(app, dc.Get(), pacing);
  }
  app.Shutdown(saverWindow, dc.Get());
  return true;
}

// True when this thread's desktop is the user's ("Default"). Windows runs the saver on a desktop
// of its own when a password is asked on resume; false there, and when the name cannot be read.
bool OnUserDesktop() {
  char name[DESKTOP_NAME_SIZE] = {};
  DWORD needed = 0;
  HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
  return desktop && GetUserObjectInformationA(desktop, UOI_NAME, name, sizeof name, &needed) &&
         lstrcmpiA(name, USER_DESKTOP_NAME) == 0;
}

// The run's update check is the one the window procedure hands every message to, for the run.
class ScopedRunUpdater {
public:
  explicit ScopedRunUpdater(Updater& updater) { runUpdater = &updater; }
  ~ScopedRunUpdater() { runUpdater = nullptr; }
  ScopedRunUpdater(const ScopedRunUpdater&) = delete;
  ScopedRunUpdater& operator=(const ScopedRunUpdater&) = delete;
};

void OpenRequestedPage() {
  bool browserFound = false;
  EnumWindows(BrowserWindowFinder, reinterpret_cast<LPARAM>(&browserFound));
  if (!browserFound)
    MessageBoxA(nullptr,
                "You must close the new web browser window when finished in order for the "
                "screen saver to properly activate again.",
                "Please Note", MB_ICONINFORMATION | MB_OK);
  EncodedText address(literal::MakerPageAddress);
  OpenWebPage(address.Text(), !browserFound);
}

} // namespace

void SaverApp::Run(NativeWindow parentWindow, int32_t showCommand) {
  // The update check remembers the system's dial-up setting now and restores it when the run is
  // over; only the full-screen saver arms it.
  Updater updater;
  const ScopedRunUpdater handsItMessages(updater);
  EncodedText classText(literal::SaverWindowClass);
  EncodedText programName(literal::ProgramName);
  char className[WINDOW_TEXT_SIZE];
  lstrcpynA(className, classText.Text(), sizeof className);
  WindowPlan plan;
  lstrcpynA(plan.title, programName.Text(), sizeof plan.title);
  const bool fullScreen = currentMode == ModeSaver;

  LoadSettings(parentWindow);
  CountRun();
  const double startMs = ClockMs();
  onSecureDesktop = !OnUserDesktop();
  Prepare();

  if (!RegisterSaverClass(className)) {
    WarningBox(literal::ClassFailedText, literal::ErrorCaption);
    return;
  }
  EncodedText modeFormat(literal::DisplayModeFormat);
  const DisplayModePlan modePlan =
      fullScreen ? PlanDisplayMode(resolutionText, modeFormat.Text()) : DisplayModePlan{};
  const ScopedThreadDpiAwareness awareness(fullScreen ? nullptr : static_cast<HWND>(parentWindow));
  const bool planned = fullScreen ? PlanFullScreen(className, modePlan, &plan)
                                  : PlanPreview(static_cast<HWND>(parentWindow), &plan);
  if (!planned)
    return;

  suspended = true;
  saverWindow = CreateSaverWindow(className, plan);
  if (!saverWindow) {
    WarningBox(literal::WindowFailedText, literal::ErrorCaption);
    return;
  }
  if (fullScreen) {
    SetSaverRunning(true);
    LayOutFullScreen(saverWindow, *this);
  } else {
    monitorLayout = MonitorLayout{};
  }

  const bool started = StartAndRun(*this, updater, showCommand);
  if (fullScreen)
    EndFullScreen(modePlan);
  if (!started)
    return;
  AddRunTime(startMs);
  // A browser started from the secure desktop would open there, before the user has signed in
  // again: the request is dropped.
  if (pageRequest && !onSecureDesktop)
    OpenRequestedPage();
}
