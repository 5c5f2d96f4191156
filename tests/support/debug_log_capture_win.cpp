// The system debugger output as a debug viewer reads it without being a debugger: the shared
// buffer "DBWIN_BUFFER" (the writer's process id, then the text) and its two events. A writer
// waits for "DBWIN_BUFFER_READY", fills the buffer and sets "DBWIN_DATA_READY".
#include "support/debug_log_capture.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

constexpr DWORD BUFFER_SIZE = 4096;
// How long the listener waits for a text before it looks whether the capture has ended.
constexpr DWORD POLL_MS = 50;

struct DebugBuffer {
  DWORD processId;
  char text[BUFFER_SIZE - sizeof(DWORD)];
};

} // namespace

struct DebugLogCapture::Listener {
  HANDLE mapping = nullptr;
  HANDLE bufferReady = nullptr;
  HANDLE dataReady = nullptr;
  DebugBuffer* buffer = nullptr;
  std::atomic<bool> stop{false};
  std::string received;
  std::thread thread;

  bool Open() {
    mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, BUFFER_SIZE,
                                 "DBWIN_BUFFER");
    bufferReady = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_BUFFER_READY");
    dataReady = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_DATA_READY");
    if (mapping == nullptr || bufferReady == nullptr || dataReady == nullptr) {
      return false;
    }
    buffer = static_cast<DebugBuffer*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, BUFFER_SIZE));
    return buffer != nullptr;
  }

  // Takes texts until the capture ends and no text is waiting.
  void Listen() {
    const DWORD self = GetCurrentProcessId();
    SetEvent(bufferReady);
    for (;;) {
      if (WaitForSingleObject(dataReady, POLL_MS) == WAIT_OBJECT_0) {
        if (buffer->processId == self) {
          received.append(buffer->text, strnlen(buffer->text, sizeof buffer->text));
        }
        SetEvent(bufferReady);
      } else if (stop) {
        return;
      }
    }
  }

  ~Listener() {
    if (buffer != nullptr) {
      UnmapViewOfFile(buffer);
    }
    for (HANDLE handle : {mapping, bufferReady, dataReady}) {
      if (handle != nullptr) {
        CloseHandle(handle);
      }
    }
  }
};

DebugLogCapture::DebugLogCapture() : listener_(new Listener) {
  if (listener_->Open()) {
    listener_->thread = std::thread([this] { listener_->Listen(); });
  }
}

DebugLogCapture::~DebugLogCapture() {
  Text();
}

std::string DebugLogCapture::Text() {
  if (!ended_) {
    ended_ = true;
    listener_->stop = true;
    if (listener_->thread.joinable()) {
      listener_->thread.join();
    }
    text_ = listener_->received;
  }
  return text_;
}
