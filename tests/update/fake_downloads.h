// A scripted stand-in for the system's downloads: canned responses, optional blocking at the open
// or at a read, real threads, and a record of the posted events and closed handles.
//
// Its workers are joined, never detached: with the POSIX threads of mingw-w64, a thread detached
// after its function has returned can have its descriptor handed to the next new thread while it
// is still ending, and its ending then wipes that descriptor, so the new thread never runs its
// function (or runs it with a null argument).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "update/download.h"

class FakeDownloads final : public DownloadSystem {
public:
  struct Event {
    DownloadEvent code;
    DownloadSlot* slot;
    NativeWindow window;
    uint32_t message;
  };

  // The response every request gets.
  bool openFails = false;
  bool announceLength = false;
  uint32_t announcedLength = 0;
  std::vector<std::string> chunks; // one per read; then reads return 0 bytes
  bool failReadAfterChunks = false;
  bool blockOpen = false;            // the open waits for ReleaseOpen
  bool blockReadAfterChunks = false; // the read after the chunks waits until its request closes
  bool failThreadStart = false;

  ~FakeDownloads() override;

  InternetHandle OpenUrl(InternetHandle internet, const char* address, uint32_t flags) override;
  uint32_t LastError() override { return CONNECT_ERROR; }
  bool QueryContentLength(InternetHandle request, uint32_t* length) override;
  bool ReadData(InternetHandle request, char* buffer, uint32_t size, uint32_t* read) override;
  void CloseInternetHandle(InternetHandle handle) override;
  void PostEvent(NativeWindow window, uint32_t message, DownloadEvent code,
                 DownloadSlot* slot) override;
  bool StartWorker(DownloadSlot* slot) override;
  void SleepMs(uint32_t milliseconds) override;
  uint32_t Now() override { return 1234567; }

  void ReleaseOpen();
  // Waits (at most timeout) until count final events were posted; false on timeout.
  // (Generous: a loaded machine running many tests at once is slow to schedule 17 threads.)
  bool WaitForFinalEvents(size_t count,
                          std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Waits until every worker thread has returned.
  bool WaitForWorkers(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  std::vector<Event> Events();
  std::vector<DownloadEvent> Codes(const DownloadSlot* slot);
  bool WasClosed(InternetHandle handle);
  int WorkersStarted();

  static constexpr uint32_t CONNECT_ERROR = 12029;

private:
  struct Request {
    size_t nextChunk = 0;
  };

  std::mutex mutex_;
  std::condition_variable changed_;
  bool openReleased_ = false;
  std::vector<Event> events_;
  std::set<InternetHandle> closed_;
  std::vector<Request*> requests_;
  int workersStarted_ = 0;
  int workersRunning_ = 0;
  std::vector<std::thread> workers_;
};
