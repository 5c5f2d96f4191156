// Start-up under Wine: the out-of-memory path with its real message box, and the object's
// destruction after a handler.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/memory_store.h"
#include "shell/startup.h"
#include "support/message_box_win.h"

namespace {

std::atomic<int> destroyed{0};

// Its effect cannot start, so that the drawing modes end at once.
class TrackingApp : public SaverApp {
public:
  ~TrackingApp() override { ++destroyed; }
  HResult Init(NativeWindow, NativeDC) override { return HR_FAIL; }
};

SaverApp* NoMemory() {
  return nullptr;
}
SaverApp* Tracking() {
  return new TrackingApp;
}

TEST(Startup, OutOfMemoryShowsTheBoxAndReturnsTheCode) {
  std::string shownText;
  std::thread dismisser([&] { shownText = DismissBox("Out of memory"); });
  const int32_t exitCode =
      RunProgram(GetModuleHandleA(nullptr), "Meniscus.scr /s", SW_SHOW, NoMemory);
  dismisser.join();
  EXPECT_EQ(static_cast<uint32_t>(exitCode), 0x8007000Eu);
  EXPECT_EQ(shownText, "The main object could not be created.");
  EXPECT_EQ(theApp, nullptr);
}

TEST(Startup, DestroysTheObjectAfterEveryHandler) {
  MemoryStore settings;
  ScopedStoreOverride keepTheRegistry(settings);
  const char* commandLines[] = {"Meniscus.scr /p 0", "Meniscus.scr /a", "Meniscus.scr /s"};
  for (const char* commandLine : commandLines) {
    destroyed = 0;
    EXPECT_EQ(RunProgram(GetModuleHandleA(nullptr), commandLine, SW_SHOW, Tracking), 0)
        << commandLine;
    EXPECT_EQ(destroyed, 1) << commandLine;
    // Each process registers the saver class once; these runs share one process.
    UnregisterClassA("MeniscusSaverWindow", GetModuleHandleA(nullptr));
  }
}

// A visible top-level window of a class of its own, made the foreground window.
HWND ForegroundWindowOfClass(const char* className) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, className, "foreground", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  SetForegroundWindow(window);
  return window;
}

// "/c" from the Start menu finds the taskbar or Start in the foreground: a dialog they owned would
// disable them, so the dialog then has none.
TEST(Startup, ABareConfigureTakesTheForegroundAsOwnerUnlessItIsTheShells) {
  HWND program = ForegroundWindowOfClass("MeniscusOtherProgram");
  ASSERT_EQ(GetForegroundWindow(), program);
  EXPECT_EQ(ForegroundDialogOwner(), program);
  HWND taskbar = ForegroundWindowOfClass("Shell_TrayWnd");
  ASSERT_EQ(GetForegroundWindow(), taskbar);
  EXPECT_EQ(ForegroundDialogOwner(), nullptr);
  ShowWindow(program, SW_HIDE);
  SetForegroundWindow(program);
  EXPECT_EQ(ForegroundDialogOwner(), nullptr) << "a hidden window owns nothing";
  DestroyWindow(taskbar);
  DestroyWindow(program);
}

} // namespace
