// Background downloads: a table of 16 slots sharing one Internet root handle, a worker thread per
// download that reads the whole response into a growing buffer, and the operations that cancel
// and release slots. Workers report to a window by posted messages.
//
// Ownership: a slot lives on the heap and belongs to the table until CloseSlot. When a worker is
// still running after CloseSlot's wait (for example still connecting), the slot is abandoned to
// the worker: the table forgets it at once, and the worker deletes it, buffer and all, when it
// ends, posting no final event. So no slot memory is ever freed or reused under a running worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "common/platform_types.h"

using InternetHandle = void*;

constexpr int32_t DOWNLOAD_SLOT_COUNT = 16;
constexpr uint32_t DOWNLOAD_ADDRESS_SIZE = 1024;
constexpr uint32_t DOWNLOAD_CHUNK_SIZE = 4096;
// INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE.
constexpr uint32_t DOWNLOAD_OPEN_FLAGS = 0x84000100u;
// How often, 1 ms apart, CloseSlot looks whether a worker has ended.
constexpr int32_t DOWNLOAD_CLOSE_LOOKS = 1000;

enum SlotState : int32_t {
  SLOT_FREE = 0,
  SLOT_QUEUED = 1,
  SLOT_CONNECTING = 2,
  SLOT_RECEIVING = 3,
  SLOT_COMPLETE = 4,
  SLOT_FAILED = 5,
};

// Event codes, posted as (notify message, code, address of the slot). 6, 7, 8 and 12 are final.
enum DownloadEvent : uint32_t {
  DL_OPEN_FAILED = 6,
  DL_OUT_OF_MEMORY = 7,
  DL_READ_FAILED = 8,
  DL_STARTED = 10,
  DL_PROGRESS = 11,
  DL_COMPLETE = 12,
};

// Values of a slot's worker-running mark.
constexpr uint32_t WORKER_STOPPED = 0;
constexpr uint32_t WORKER_RUNNING = 1;
constexpr uint32_t WORKER_ABANDONED = 2; // the worker owns the slot and deletes it when it ends

struct DownloadSlot;

// The operating system's side of a download: WinINet, threads and messages on Windows. Tests
// supply their own. Every operation may be called from any thread.
class DownloadSystem {
public:
  virtual ~DownloadSystem() = default;
  // Opens a request for the address; nullptr on failure (LastError tells why).
  virtual InternetHandle OpenUrl(InternetHandle internet, const char* address, uint32_t flags) = 0;
  virtual uint32_t LastError() = 0;
  // The announced content length; false when there is none or it is unusable.
  virtual bool QueryContentLength(InternetHandle request, uint32_t* length) = 0;
  // Reads up to size bytes; false when the read failed. A successful read of 0 bytes is the end.
  virtual bool ReadData(InternetHandle request, char* buffer, uint32_t size, uint32_t* read) = 0;
  virtual void CloseInternetHandle(InternetHandle handle) = 0;
  virtual void PostEvent(NativeWindow window, uint32_t message, DownloadEvent code,
                         DownloadSlot* slot) = 0;
  // Starts a thread running DownloadWorker(slot); false when no thread could be made.
  virtual bool StartWorker(DownloadSlot* slot) = 0;
  virtual void SleepMs(uint32_t milliseconds) = 0;
  // Seconds since 1970, truncated to 32 bits.
  virtual uint32_t Now() = 0;
};

// The system's own downloads: WinINet, on Windows only (the other programs download nothing).
DownloadSystem& SystemDownloads();

struct DownloadSlot {
  DownloadSlot() = default;
  ~DownloadSlot() { delete[] data; }
  DownloadSlot(const DownloadSlot&) = delete;
  DownloadSlot& operator=(const DownloadSlot&) = delete;

  int32_t index = 0;
  InternetHandle internet = nullptr;
  // Taken out with an exchange by whichever side closes it, so it is closed exactly once.
  std::atomic<InternetHandle> request{nullptr};
  bool lengthUnknown = false;
  uint32_t received = 0;
  uint32_t capacity = 0; // the buffer holds capacity + 1 bytes
  char* data = nullptr;  // after every append, data[received] is 0
  char address[DOWNLOAD_ADDRESS_SIZE] = {};
  uint32_t openFlags = 0;
  std::atomic<int32_t> state{SLOT_FREE};
  uint32_t error = 0;
  uint32_t startTime = 0;
  uint32_t lastDataTime = 0;
  NativeWindow notifyWindow = nullptr; // none: no events are posted
  uint32_t notifyMessage = 0;
  std::atomic<uint32_t> workerRunning{WORKER_STOPPED};
  DownloadSystem* system = nullptr;
};

// The worker thread's procedure for one slot; its result is 0. The slot's received bytes may be
// read only after its final event.
uint32_t DownloadWorker(DownloadSlot* slot);

class DownloadTable {
public:
  explicit DownloadTable(DownloadSystem& system = SystemDownloads());
  // Closes every slot and the Internet handle.
  ~DownloadTable();
  DownloadTable(const DownloadTable&) = delete;
  DownloadTable& operator=(const DownloadTable&) = delete;

  // The root handle from InternetOpenA; the table closes it in CloseAll.
  void SetInternet(InternetHandle internet) { internet_ = internet; }
  InternetHandle Internet() const { return internet_; }

  // Claims the first free slot and starts a worker on the address. Nothing happens without an
  // Internet handle, without a free slot, or for an address of DOWNLOAD_ADDRESS_SIZE bytes or
  // more; the caller learns it only by the absence of events.
  void StartDownload(NativeWindow notifyWindow, uint32_t notifyMessage, const char* address);
  // Cancels the slot's transfer, waits up to about a second for its worker and releases the slot.
  // False when there is no Internet handle or the slot is free.
  bool CloseSlot(int32_t index);
  // Closes every slot, then the Internet handle, which is forgotten.
  void CloseAll();

  // The slot at index, or nullptr when it is free.
  DownloadSlot* Slot(int32_t index) const;
  // Whether the address is one of the table's current slots (it is never dereferenced), so that
  // a late event of a released slot can be told apart.
  bool Holds(const DownloadSlot* slot) const;

private:
  // Cancels, waits for the worker and releases or abandons the slot, whatever the Internet handle.
  void ReleaseSlot(int32_t index);

  DownloadSystem& system_;
  InternetHandle internet_ = nullptr;
  std::unique_ptr<DownloadSlot> slots_[DOWNLOAD_SLOT_COUNT];
};
