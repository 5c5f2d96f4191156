// A hidden message window for the Windows tests: it records the download events and timers it
// receives and hands every message to an updater first, as the saver window does.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "update/updater.h"

class EventWindow {
public:
  // Each received message with GetTickCount() at its arrival, before the updater handles it.
  struct Event {
    DownloadEvent code;
    DownloadSlot* slot;
    DWORD tick;
  };
  struct Timer {
    uintptr_t id;
    DWORD tick;
  };

  EventWindow();
  ~EventWindow();
  EventWindow(const EventWindow&) = delete;
  EventWindow& operator=(const EventWindow&) = delete;

  HWND Get() const { return window_; }

  // Dispatches messages until done() holds or timeoutMs have passed; returns done().
  bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
  // Dispatches messages for about timeoutMs.
  void PumpFor(DWORD timeoutMs);

  int Count(DownloadEvent code) const;
  // How many WM_TIMER messages of this identifier arrived.
  int Timers(uintptr_t id) const;
  bool HasFinalEvent() const;

  Updater* updater = nullptr;
  std::vector<Event> events;
  std::vector<Timer> timers; // the WM_TIMER messages, in order

private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
};
