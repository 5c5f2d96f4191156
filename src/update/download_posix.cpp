// The system's downloads outside Windows: threads and clocks are real, but this platform has no
// HTTP client yet, so every address fails to open and nothing is posted.
#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>
#include <thread>

#include "update/download.h"

namespace {

class PosixDownloads final : public DownloadSystem {
public:
  InternetHandle OpenUrl(InternetHandle, const char*, uint32_t) override { return nullptr; }
  uint32_t LastError() override { return ENOSYS; }
  bool QueryContentLength(InternetHandle, uint32_t*) override { return false; }
  bool ReadData(InternetHandle, char*, uint32_t, uint32_t*) override { return false; }
  void CloseInternetHandle(InternetHandle) override {}
  void PostEvent(NativeWindow, uint32_t, DownloadEvent, DownloadSlot*) override {}

  bool StartWorker(DownloadSlot* slot) override {
    try {
      std::thread(DownloadWorker, slot).detach();
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

  void SleepMs(uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  uint32_t Now() override { return static_cast<uint32_t>(std::time(nullptr)); }
};

} // namespace

DownloadSystem& SystemDownloads() {
  static PosixDownloads downloads;
  return downloads;
}
