// The report's Win32 sources: the Windows version, physical memory, the OpenGL strings of a
// temporary context on a private hidden window, and the clipboard.
#include <windows.h>

#include <GL/gl.h>

#include <cstring>

#include "common/scoped_dc_win.h"
#include "gl/gl_context.h"
#include "sysinfo/system_report.h"
#include "sysinfo/windows_version.h"

namespace {

const char* GLText(GLenum name) {
  return reinterpret_cast<const char*>(glGetString(name));
}

// A movable global block holding the text with its NUL, for the clipboard to own; null when no
// memory can be had.
HGLOBAL CopyToGlobalBlock(const char* text) {
  const size_t size = std::strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, size);
  if (block == nullptr) {
    return nullptr;
  }
  void* bytes = GlobalLock(block);
  if (bytes == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(bytes, text, size);
  GlobalUnlock(block);
  return block;
}

constexpr char PROBE_CLASS[] = "MeniscusOpenGLProbe";

// A hidden window made for one OpenGL context and destroyed with its owner; null when it cannot
// be made.
class PrivateWindow {
public:
  PrivateWindow() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = PROBE_CLASS;
    // A second report finds the class registered already.
    RegisterClassA(&windowClass);
    window_ = CreateWindowExA(0, PROBE_CLASS, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance,
                              nullptr);
  }
  ~PrivateWindow() {
    if (window_) {
      DestroyWindow(window_);
    }
  }
  PrivateWindow(const PrivateWindow&) = delete;
  PrivateWindow& operator=(const PrivateWindow&) = delete;
  HWND Get() const { return window_; }

private:
  HWND window_ = nullptr;
};

} // namespace

void DescribeOperatingSystem(SystemInfoParts& parts) {
  const WindowsVersionDescription version = DescribeWindowsVersion();
  parts.windowsName = WindowsName();
  parts.server = version.server;
  parts.versionText = version.versionText;
}

uint64_t TotalPhysicalMemory() {
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

// The page asking for the report keeps its own pixel format: a window's format can be set only
// once, so every report draws its context on a hidden window of its own.
std::string DescribeOpenGL(NativeWindow) {
  const PrivateWindow probe;
  if (!probe.Get()) {
    return OpenGLLines(nullptr, nullptr, nullptr);
  }
  ScopedWindowDC dc(GetDC(probe.Get()), WindowDCCloser{probe.Get()});
  if (dc.Get() == nullptr) {
    return OpenGLLines(nullptr, nullptr, nullptr);
  }
  // The set-up shows its own error box when no pixel format or context can be had.
  NativeGLContext made = nullptr;
  if (!SetUpGLContext(dc.Get(), &made, nullptr)) {
    return OpenGLLines(nullptr, nullptr, nullptr);
  }
  ScopedGLContext context(made, GLContextCloser{dc.Get()});
  // With no context created, glGetString answers null and the error line follows.
  return OpenGLLines(GLText(GL_VENDOR), GLText(GL_RENDERER), GLText(GL_VERSION));
}

HResult CopyTextToClipboard(const char* text) {
  if (text == nullptr) {
    return HR_POINTER;
  }
  // The block is filled before the clipboard is opened and emptied, so that running out of
  // memory does not cost the user what the clipboard held.
  HGLOBAL block = CopyToGlobalBlock(text);
  if (block == nullptr) {
    return HR_OUTOFMEMORY;
  }
  if (!OpenClipboard(nullptr)) {
    GlobalFree(block);
    return HR_FAIL;
  }
  if (!EmptyClipboard()) {
    CloseClipboard();
    GlobalFree(block);
    return HR_FAIL;
  }
  const bool taken = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  if (!taken) {
    GlobalFree(block); // still ours when the clipboard refused it
    return HR_FAIL;
  }
  return HR_OK;
}
