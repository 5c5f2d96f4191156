// The download slot table and the worker's reading loop, over the system's DownloadSystem.
#include "update/download.h"

#include <cstring>
#include <limits>
#include <new>

#include "common/result.h"

namespace {

constexpr uint32_t LARGEST_CAPACITY =
    std::numeric_limits<uint32_t>::max() - DOWNLOAD_CHUNK_SIZE - 1;

// A buffer of capacity + 1 bytes, or nullptr.
char* AllocateBuffer(uint32_t capacity) {
  return new (std::nothrow) char[static_cast<size_t>(capacity) + 1];
}

void CloseRequest(DownloadSlot* slot) {
  if (InternetHandle request = slot->request.exchange(nullptr))
    slot->system->CloseInternetHandle(request);
}

// Ends the worker: the running mark is cleared as the last access to the slot, then the final
// event is posted. An abandoned slot belongs to the worker, which deletes it instead.
void FinishWorker(DownloadSlot* slot, int32_t state, DownloadEvent event) {
  slot->state = state;
  DownloadSystem* system = slot->system;
  NativeWindow window = slot->notifyWindow;
  const uint32_t message = slot->notifyMessage;
  if (slot->workerRunning.exchange(WORKER_STOPPED) == WORKER_ABANDONED) {
    delete slot;
    return;
  }
  if (window)
    system->PostEvent(window, message, event, slot);
}

void Fail(DownloadSlot* slot, uint32_t error, DownloadEvent event) {
  CloseRequest(slot);
  slot->error = error;
  FinishWorker(slot, SLOT_FAILED, event);
}

void Post(DownloadSlot* slot, DownloadEvent event) {
  if (slot->notifyWindow && slot->workerRunning == WORKER_RUNNING)
    slot->system->PostEvent(slot->notifyWindow, slot->notifyMessage, event, slot);
}

// Makes room for n more bytes; false when the buffer cannot grow (the old one stays).
bool MakeRoom(DownloadSlot* slot, uint32_t n) {
  if (slot->received + static_cast<uint64_t>(n) <= slot->capacity)
    return true;
  if (slot->received + static_cast<uint64_t>(n) > LARGEST_CAPACITY)
    return false;
  const uint32_t capacity = slot->received + n + DOWNLOAD_CHUNK_SIZE;
  char* grown = AllocateBuffer(capacity);
  if (!grown)
    return false;
  std::memcpy(grown, slot->data, slot->received);
  delete[] slot->data;
  slot->data = grown;
  slot->capacity = capacity;
  return true;
}

// Reads until the end of the body; returns false when the worker has already finished the slot.
bool ReceiveBody(DownloadSlot* slot) {
  char chunk[DOWNLOAD_CHUNK_SIZE];
  for (;;) {
    InternetHandle request = slot->request.load();
    uint32_t n = 0;
    if (!request || slot->workerRunning == WORKER_ABANDONED ||
        !slot->system->ReadData(request, chunk, sizeof chunk, &n) || n > sizeof chunk) {
      Fail(slot, slot->system->LastError(), DL_READ_FAILED);
      return false;
    }
    if (!MakeRoom(slot, n)) {
      Fail(slot, static_cast<uint32_t>(HR_OUTOFMEMORY), DL_OUT_OF_MEMORY);
      return false;
    }
    std::memcpy(slot->data + slot->received, chunk, n);
    slot->received += n;
    slot->lastDataTime = slot->system->Now();
    slot->data[slot->received] = 0;
    Post(slot, DL_PROGRESS);
    if (n == 0)
      return true;
  }
}

// Claims the buffer sized by the announced length; false when it could not be allocated.
bool AllocateFirstBuffer(DownloadSlot* slot, InternetHandle request) {
  uint32_t length = 0;
  if (slot->system->QueryContentLength(request, &length)) {
    slot->capacity = length;
  } else {
    slot->lengthUnknown = true;
    slot->capacity = DOWNLOAD_CHUNK_SIZE;
  }
  slot->data = slot->capacity <= LARGEST_CAPACITY ? AllocateBuffer(slot->capacity) : nullptr;
  return slot->data != nullptr;
}

} // namespace

uint32_t DownloadWorker(DownloadSlot* slot) {
  slot->state = SLOT_CONNECTING;
  InternetHandle request = slot->system->OpenUrl(slot->internet, slot->address, slot->openFlags);
  if (!request) {
    slot->error = slot->system->LastError();
    FinishWorker(slot, SLOT_FAILED, DL_OPEN_FAILED);
    return 0;
  }
  slot->request = request;
  if (!AllocateFirstBuffer(slot, request)) {
    slot->capacity = 0;
    Fail(slot, static_cast<uint32_t>(HR_OUTOFMEMORY), DL_OUT_OF_MEMORY);
    return 0;
  }
  Post(slot, DL_STARTED);
  slot->state = SLOT_RECEIVING;
  slot->startTime = slot->system->Now();
  if (!ReceiveBody(slot))
    return 0;
  slot->lastDataTime = slot->system->Now();
  CloseRequest(slot);
  FinishWorker(slot, SLOT_COMPLETE, DL_COMPLETE);
  return 0;
}

DownloadTable::DownloadTable(DownloadSystem& system) : system_(system) {}

DownloadTable::~DownloadTable() {
  for (int32_t index = 0; index < DOWNLOAD_SLOT_COUNT; ++index)
    ReleaseSlot(index);
  CloseAll();
}

void DownloadTable::StartDownload(NativeWindow notifyWindow, uint32_t notifyMessage,
                                  const char* address) {
  if (!internet_ || !address)
    return;
  const size_t length = std::strlen(address);
  if (length >= DOWNLOAD_ADDRESS_SIZE)
    return;
  for (int32_t index = 0; index < DOWNLOAD_SLOT_COUNT; ++index) {
    if (slots_[index])
      continue;
    auto slot = std::unique_ptr<DownloadSlot>(new (std::nothrow) DownloadSlot);
    if (!slot)
      return;
    slot->index = index;
    slot->internet = internet_;
    slot->notifyWindow = notifyWindow;
    slot->notifyMessage = notifyMessage;
    slot->openFlags = DOWNLOAD_OPEN_FLAGS;
    std::memcpy(slot->address, address, length + 1);
    slot->system = &system_;
    slot->state = SLOT_QUEUED;
    slot->workerRunning = WORKER_RUNNING;
    // Without a worker nothing would ever end the download, so the slot is not kept.
    if (system_.StartWorker(slot.get()))
      slots_[index] = std::move(slot);
    return;
  }
}

bool DownloadTable::CloseSlot(int32_t index) {
  if (!internet_ || !Slot(index))
    return false;
  ReleaseSlot(index);
  return true;
}

void DownloadTable::ReleaseSlot(int32_t index) {
  DownloadSlot* slot = Slot(index);
  if (!slot)
    return;
  CloseRequest(slot);
  for (int32_t look = 0; look < DOWNLOAD_CLOSE_LOOKS && slot->workerRunning != WORKER_STOPPED;
       ++look)
    system_.SleepMs(1);
  uint32_t running = WORKER_RUNNING;
  if (slot->workerRunning.compare_exchange_strong(running, WORKER_ABANDONED)) {
    slots_[index].release(); // the worker deletes it when it ends
    return;
  }
  slots_[index].reset();
}

void DownloadTable::CloseAll() {
  for (int32_t index = 0; index < DOWNLOAD_SLOT_COUNT; ++index)
    CloseSlot(index);
  if (internet_) {
    system_.CloseInternetHandle(internet_);
    internet_ = nullptr;
  }
}

DownloadSlot* DownloadTable::Slot(int32_t index) const {
  if (index < 0 || index >= DOWNLOAD_SLOT_COUNT)
    return nullptr;
  return slots_[index].get();
}

bool DownloadTable::Holds(const DownloadSlot* slot) const {
  for (const auto& held : slots_)
    if (slot && held.get() == slot)
      return true;
  return false;
}
