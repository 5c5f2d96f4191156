// The system's downloads on Windows: WinINet requests, worker threads and posted messages.
#include <windows.h>
#include <wininet.h>

#include <ctime>

#include "update/download.h"

namespace {

DWORD WINAPI WorkerThread(LPVOID slot) {
  return DownloadWorker(static_cast<DownloadSlot*>(slot));
}

class WinInetDownloads final : public DownloadSystem {
public:
  InternetHandle OpenUrl(InternetHandle internet, const char* address, uint32_t flags) override {
    return InternetOpenUrlA(static_cast<HINTERNET>(internet), address, nullptr, 0, flags, 0);
  }

  uint32_t LastError() override { return GetLastError(); }

  bool QueryContentLength(InternetHandle request, uint32_t* length) override {
    DWORD number = 0;
    DWORD size = sizeof number;
    DWORD index = 0;
    if (HttpQueryInfoA(static_cast<HINTERNET>(request),
                       HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &size,
                       &index) != TRUE)
      return false;
    *length = number;
    return true;
  }

  bool ReadData(InternetHandle request, char* buffer, uint32_t size, uint32_t* read) override {
    DWORD n = 0;
    const BOOL ok = InternetReadFile(static_cast<HINTERNET>(request), buffer, size, &n);
    *read = n;
    return ok != FALSE;
  }

  void CloseInternetHandle(InternetHandle handle) override {
    InternetCloseHandle(static_cast<HINTERNET>(handle));
  }

  void PostEvent(NativeWindow window, uint32_t message, DownloadEvent code,
                 DownloadSlot* slot) override {
    PostMessageA(static_cast<HWND>(window), message, code, reinterpret_cast<LPARAM>(slot));
  }

  bool StartWorker(DownloadSlot* slot) override {
    HANDLE thread = CreateThread(nullptr, 0, WorkerThread, slot, 0, nullptr);
    if (!thread)
      return false;
    CloseHandle(thread); // the worker ends on its own; nobody waits on the handle
    return true;
  }

  void SleepMs(uint32_t milliseconds) override { Sleep(milliseconds); }

  uint32_t Now() override { return static_cast<uint32_t>(std::time(nullptr)); }
};

} // namespace

DownloadSystem& SystemDownloads() {
  static WinInetDownloads downloads;
  return downloads;
}
