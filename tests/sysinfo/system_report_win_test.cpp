// The report under Wine: the OpenGL strings of a real context on a hidden window, this machine's
// memory, version and processor, and the clipboard, also while another process holds it open.
#include <windows.h>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "cpu_info_file.h"
#include "support/message_box_win.h"
#include "support/short_path_win.h"
#include "support/text_lines.h"
#include "sysinfo/processor.h"
#include "sysinfo/system_report.h"

namespace {

constexpr const char* OPENGL_ERROR_LINE =
    "OpenGL: There was an error getting your OpenGL info, please fill this in.";

// A hidden top-level window of its own class, for the temporary rendering context.
class HiddenWindow {
public:
  HiddenWindow() {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "SysinfoTestWindow";
    RegisterClassA(&windowClass);
    window_ = CreateWindowA("SysinfoTestWindow", "sysinfo", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~HiddenWindow() {
    if (window_ != nullptr) {
      DestroyWindow(window_);
    }
  }
  HWND Get() const { return window_; }

private:
  HWND window_ = nullptr;
};

std::string ReadClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) {
    return "<clipboard not opened>";
  }
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
      text = bytes;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

TEST(SystemReportWin, NamesTheMachine) {
  HiddenWindow window;
  ASSERT_NE(window.Get(), nullptr);
  const std::vector<std::string> lines = Lines(BuildSystemInfoReport(window.Get()));
  ASSERT_EQ(lines.size(), 6u);

  // Which version each kind of prefix shows is the concern of system_report_wine_test.py.
  EXPECT_EQ(lines[0].rfind("Windows:     Windows ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[0].find("unknown"), std::string::npos) << lines[0];

  // The processor's brand string, as the kernel shows it on Wine's Z: drive.
  const std::string modelName = CpuInfoValue("model name");
  ASSERT_FALSE(modelName.empty()) << "no model name in " CPUINFO_PATH;
  const std::string processor = "Processor:   " + CleanBrandString(modelName) + " ";
  EXPECT_EQ(lines[1].compare(0, processor.size(), processor), 0) << lines[1];
  EXPECT_EQ(lines[1].substr(lines[1].size() - 4), " MHz") << lines[1];

  MEMORYSTATUSEX memory = {};
  memory.dwLength = sizeof memory;
  ASSERT_TRUE(GlobalMemoryStatusEx(&memory));
  EXPECT_EQ(lines[2], "Memory:      " + std::to_string(memory.ullTotalPhys >> 20) + " MB");

  EXPECT_EQ(lines[3].rfind("GL_VENDOR:   ", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4].rfind("GL_RENDERER: llvmpipe", 0), 0u) << lines[4];
  EXPECT_EQ(lines[5].rfind("GL_VERSION:  ", 0), 0u) << lines[5];
  EXPECT_NE(lines[5].find("Mesa"), std::string::npos) << lines[5];
}

int WindowPixelFormat(HWND window) {
  HDC dc = GetDC(window);
  const int format = GetPixelFormat(dc);
  ReleaseDC(window, dc);
  return format;
}

// Each press of the page's button asks for the strings again; a window's pixel format can be set
// only once, so the page's window must not be the one the context is made on.
TEST(SystemReportWin, ThreeReportsAreTheSameAndLeaveThePagesPixelFormatAlone) {
  HiddenWindow page;
  const std::string first = DescribeOpenGL(page.Get());
  EXPECT_EQ(first.rfind("GL_VENDOR:   ", 0), 0u) << first;
  EXPECT_EQ(DescribeOpenGL(page.Get()), first);
  EXPECT_EQ(DescribeOpenGL(page.Get()), first);
  EXPECT_EQ(WindowPixelFormat(page.Get()), 0);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

// A page that holds a pixel format of its own, one the report would not choose, still gets the
// strings and keeps its format.
TEST(SystemReportWin, APageWithAnotherPixelFormatStillGetsTheStrings) {
  HiddenWindow page;
  HDC dc = GetDC(page.Get());
  PIXELFORMATDESCRIPTOR descriptor = {};
  const int formats = DescribePixelFormat(dc, 1, sizeof descriptor, &descriptor);
  ASSERT_GE(formats, 2);
  const int other = formats; // the last one: the fewest features
  DescribePixelFormat(dc, other, sizeof descriptor, &descriptor);
  ASSERT_TRUE(SetPixelFormat(dc, other, &descriptor));
  ReleaseDC(page.Get(), dc);

  // Should the format not be set, an error box comes; it is answered so that the test ends.
  std::future<std::string> report =
      std::async(std::launch::async, [&page] { return DescribeOpenGL(page.Get()); });
  std::string boxText;
  if (report.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    boxText = DismissBox("Error");
  }
  const std::string text = report.get();
  EXPECT_EQ(text.rfind("GL_VENDOR:   ", 0), 0u) << text << boxText;
  EXPECT_EQ(WindowPixelFormat(page.Get()), other);
}

TEST(ClipboardWin, TakesTheText) {
  EXPECT_EQ(CopyTextToClipboard("first text\r\n"), HR_OK);
  EXPECT_EQ(ReadClipboardText(), "first text\r\n");
  EXPECT_EQ(CopyTextToClipboard(""), HR_OK);
  EXPECT_EQ(ReadClipboardText(), "");
  EXPECT_EQ(CopyTextToClipboard(nullptr), HR_POINTER);
}

// The clipboard helper beside this test program, started with two fresh event names.
class ClipboardHolder {
public:
  ClipboardHolder() {
    const DWORD id = GetCurrentProcessId();
    std::snprintf(heldName_, sizeof heldName_, "SysinfoClipboardHeld%lu", id);
    std::snprintf(releaseName_, sizeof releaseName_, "SysinfoClipboardRelease%lu", id);
    held_ = CreateEventA(nullptr, TRUE, FALSE, heldName_);
    release_ = CreateEventA(nullptr, TRUE, FALSE, releaseName_);
  }
  ~ClipboardHolder() {
    Release();
    CloseHandle(held_);
    CloseHandle(release_);
    RemoveShortFolder();
  }

  // Starts the helper and waits until it has the clipboard open.
  bool Start() {
    // From a short folder: the command line's buffer is of fixed size.
    const std::string program = ShortCopyOfProgram("clipboard_holder.exe");
    if (program.empty()) {
      return false;
    }
    char commandLine[3 * MAX_PATH];
    std::snprintf(commandLine, sizeof commandLine, "\"%s\" %s %s", program.c_str(), heldName_,
                  releaseName_);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_)) {
      return false;
    }
    CloseHandle(process_.hThread);
    HANDLE waits[] = {held_, process_.hProcess};
    return WaitForMultipleObjects(2, waits, FALSE, 20000) == WAIT_OBJECT_0;
  }

  // Lets the helper close the clipboard and end; its exit code, or -1.
  int Release() {
    if (process_.hProcess == nullptr) {
      return -1;
    }
    SetEvent(release_);
    DWORD exitCode = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process_.hProcess, 20000) == WAIT_OBJECT_0) {
      GetExitCodeProcess(process_.hProcess, &exitCode);
    }
    CloseHandle(process_.hProcess);
    process_.hProcess = nullptr;
    return static_cast<int>(exitCode);
  }

private:
  char heldName_[64] = {};
  char releaseName_[64] = {};
  HANDLE held_ = nullptr;
  HANDLE release_ = nullptr;
  PROCESS_INFORMATION process_ = {};
};

TEST(ClipboardWin, HeldByAnotherProcessFailsAndChangesNothing) {
  ASSERT_EQ(CopyTextToClipboard("kept text"), HR_OK);
  ClipboardHolder holder;
  ASSERT_TRUE(holder.Start());
  EXPECT_EQ(CopyTextToClipboard("lost text"), HR_FAIL);
  EXPECT_EQ(holder.Release(), 0);
  EXPECT_EQ(ReadClipboardText(), "kept text");
}

} // namespace
