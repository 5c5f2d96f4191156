// The scripted stand-in for the system's downloads.
#include "update/fake_downloads.h"

#include <algorithm>
#include <cstring>

// The workers use this object until they return, so it waits for every one of them, however long
// that takes; a test that fails while a worker still runs must not free it early.
FakeDownloads::~FakeDownloads() {
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    workers.swap(workers_);
  }
  for (std::thread& worker : workers)
    worker.join();
  for (Request* request : requests_)
    delete request;
}

InternetHandle FakeDownloads::OpenUrl(InternetHandle, const char*, uint32_t) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (blockOpen)
    changed_.wait(lock, [&] { return openReleased_; });
  if (openFails)
    return nullptr;
  requests_.push_back(new Request);
  return requests_.back();
}

bool FakeDownloads::QueryContentLength(InternetHandle, uint32_t* length) {
  if (!announceLength)
    return false;
  *length = announcedLength;
  return true;
}

bool FakeDownloads::ReadData(InternetHandle handle, char* buffer, uint32_t size, uint32_t* read) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto* request = static_cast<Request*>(handle);
  *read = 0;
  if (closed_.count(handle))
    return false;
  if (request->nextChunk < chunks.size()) {
    const std::string& chunk = chunks[request->nextChunk++];
    *read = static_cast<uint32_t>(std::min<size_t>(chunk.size(), size));
    std::memcpy(buffer, chunk.data(), *read);
    return true;
  }
  if (blockReadAfterChunks) {
    changed_.wait(lock, [&] { return closed_.count(handle) > 0; });
    return false;
  }
  return !failReadAfterChunks;
}

void FakeDownloads::CloseInternetHandle(InternetHandle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_.insert(handle);
  changed_.notify_all();
}

void FakeDownloads::PostEvent(NativeWindow window, uint32_t message, DownloadEvent code,
                              DownloadSlot* slot) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back({code, slot, window, message});
  changed_.notify_all();
}

bool FakeDownloads::StartWorker(DownloadSlot* slot) {
  if (failThreadStart)
    return false;
  std::lock_guard<std::mutex> lock(mutex_);
  ++workersStarted_;
  ++workersRunning_;
  workers_.emplace_back([this, slot] {
    DownloadWorker(slot);
    std::lock_guard<std::mutex> lock(mutex_);
    --workersRunning_;
    changed_.notify_all();
  });
  return true;
}

void FakeDownloads::SleepMs(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void FakeDownloads::ReleaseOpen() {
  std::lock_guard<std::mutex> lock(mutex_);
  openReleased_ = true;
  changed_.notify_all();
}

bool FakeDownloads::WaitForFinalEvents(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    return static_cast<size_t>(std::count_if(events_.begin(), events_.end(), [](const Event& e) {
             return e.code != DL_STARTED && e.code != DL_PROGRESS;
           })) >= count;
  });
}

bool FakeDownloads::WaitForWorkers(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return workersRunning_ == 0; });
}

std::vector<FakeDownloads::Event> FakeDownloads::Events() {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

std::vector<DownloadEvent> FakeDownloads::Codes(const DownloadSlot* slot) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<DownloadEvent> codes;
  for (const Event& event : events_)
    if (event.slot == slot)
      codes.push_back(event.code);
  return codes;
}

bool FakeDownloads::WasClosed(InternetHandle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_.count(handle) > 0;
}

int FakeDownloads::WorkersStarted() {
  std::lock_guard<std::mutex> lock(mutex_);
  return workersStarted_;
}
